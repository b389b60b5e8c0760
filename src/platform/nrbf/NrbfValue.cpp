/*
 * Maps the alternative a value holds to its primitive kind, and keeps an object's members in the
 * order they were added. The writer uses the mapping to check values against declared types.
 */
#include "platform/nrbf/NrbfValue.h"

namespace {

// Merges the call operators of several lambdas into one object, so std::visit picks the branch by
// overload resolution.
template <class... F> struct Overloaded : F... {
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace

// Null, strings, objects and arrays fall to the generic lambda, which is chosen only when no typed
// one fits; primitive then keeps its old content.
bool NrbfPrimitiveOf(const NrbfValue& value, NrbfPrimitive& primitive)
{
    using P = NrbfPrimitive;
    const auto set = [&](P p) {
        primitive = p;
        return true;
    };
    return std::visit(Overloaded {
                          [&](bool) { return set(P::Boolean); },
                          [&](std::uint8_t) { return set(P::Byte); },
                          [&](std::int8_t) { return set(P::SByte); },
                          [&](std::int16_t) { return set(P::Int16); },
                          [&](std::uint16_t) { return set(P::UInt16); },
                          [&](std::int32_t) { return set(P::Int32); },
                          [&](std::uint32_t) { return set(P::UInt32); },
                          [&](std::int64_t) { return set(P::Int64); },
                          [&](std::uint64_t) { return set(P::UInt64); },
                          [&](float) { return set(P::Single); },
                          [&](double) { return set(P::Double); },
                          [&](const NrbfChar&) { return set(P::Char); },
                          [&](const NrbfDecimal&) { return set(P::Decimal); },
                          [&](const NrbfTimeSpan&) { return set(P::TimeSpan); },
                          [&](const NrbfDateTime&) { return set(P::DateTime); },
                          [](const auto&) { return false; },
                      },
        value);
}

void NrbfObject::Add(std::string name, NrbfType type, NrbfValue value)
{
    // Room for a record's usual members at once rather than growing member by member.
    constexpr std::size_t kUsualMembers = 8;
    if (_members.empty())
        _members.reserve(kUsualMembers);
    _members.push_back({ std::move(name), std::move(type), std::move(value) });
}

// Scans from the front, so of two members with one name the earlier is found; Add does not check
// for duplicates. The pointer lasts until _members changes, since Add may reallocate the vector.
const NrbfMember* NrbfObject::Find(std::string_view name) const
{
    for (const NrbfMember& member : _members)
        if (member._name == name)
            return &member;
    return nullptr;
}
