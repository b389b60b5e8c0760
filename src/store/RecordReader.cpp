/*
 * Checks that a value is an object of the expected class, then looks its members up by name. Only
 * the first failure is kept, so a caller can read member after member and ask Ok() once at the
 * end.
 */
#include "store/RecordReader.h"

RecordReader::RecordReader(const NrbfValue& value, std::string_view className)
    : _className(className)
{
    const auto* object = std::get_if<std::shared_ptr<NrbfObject>>(&value);
    if (!object || !*object) {
        Fail("expected a " + _className + " record, found no object");
        return;
    }
    if ((*object)->_className != className || (*object)->_systemClass) {
        Fail("expected a " + _className + " record, found " + (*object)->_className);
        return;
    }
    // Borrowed, so the value must outlive the reader. It stays null after a failed check, and
    // later reads then give defaults without replacing that error.
    _object = object->get();
}

void RecordReader::Fail(std::string message)
{
    if (_error.empty())
        _error = std::move(message);
}

bool RecordReader::GetObjectOrNull(std::string_view member, std::shared_ptr<NrbfObject>& object)
{
    object.reset();
    if (!_object)
        return false;
    const NrbfMember* found = _object->Find(member);
    if (found && std::holds_alternative<NrbfNull>(found->_value))
        return true;
    if (const auto* held = found ? std::get_if<std::shared_ptr<NrbfObject>>(&found->_value) : nullptr) {
        object = *held;
        return true;
    }
    Fail(MissingText(member));
    return false;
}

std::string RecordReader::MissingText(std::string_view member) const
{
    return _className + "." + std::string(member) + " is missing or of another type";
}
