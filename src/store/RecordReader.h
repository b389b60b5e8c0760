#pragma once

#include "platform/nrbf/NrbfValue.h"

#include <string>
#include <string_view>

// Reads the members of one record object of a save file and remembers the first problem: a
// record of another class, a missing member, or a member of another type.
class RecordReader {
public:
    RecordReader(const NrbfValue& value, std::string_view className);

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }
    void Fail(std::string message);

    // The member's value; a default value (and a failure) when it is missing or of another type.
    template <class T> T Get(std::string_view member)
    {
        if (!_object)
            return T {};
        if (const T* value = _object->Get<T>(member))
            return *value;
        Fail(MissingText(member));
        return T {};
    }
    // The member that holds an object or null: false (and a failure) for anything else.
    bool GetObjectOrNull(std::string_view member, std::shared_ptr<NrbfObject>& object);

private:
    std::string MissingText(std::string_view member) const;

    const NrbfObject* _object = nullptr;
    std::string _className;
    std::string _error;
};
