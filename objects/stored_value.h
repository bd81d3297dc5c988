// One stored setting of a device: its value name below the object's key, the member that holds
// it and the default a missing value takes. A device lists its settings once, in the order of
// its Load and Save, and that table drives Load, Save and Clone. Every value is stored as a 32-bit
// number; the member's type says how it is read and written:
//   LONG   as it stands;
//   DWORD  bit for bit, so 0x80000000 is stored as 2147483648;
//   BYTE   the low 8 bits of the stored number are taken, and it is written zero-extended.
#pragma once

#include <type_traits>
#include <variant>

#include "foundation/reg_key.h"

template <class Owner> class StoredValue {
public:
    constexpr StoredValue(const char* name, LONG Owner::*member, LONG defaultValue = 0)
        : name_(name), member_(member), default_(defaultValue) {}
    constexpr StoredValue(const char* name, DWORD Owner::*member, DWORD defaultValue = 0)
        : name_(name), member_(member), default_(static_cast<LONG>(defaultValue)) {}
    constexpr StoredValue(const char* name, BYTE Owner::*member, BYTE defaultValue = 0)
        : name_(name), member_(member), default_(defaultValue) {}

    const char* Name() const { return name_; }

    // The stored number, or the default when the value is missing or unreadable.
    void Read(CRegKey& key, Owner& owner) const { Assign(owner, key.ReadNumber(name_, default_)); }
    // The write's own result is not looked at: a device's Save succeeds once its key is open.
    void Write(CRegKey& key, const Owner& owner) const { key.WriteNumber(name_, Number(owner)); }
    void Copy(const Owner& from, Owner& to) const { Assign(to, Number(from)); }

private:
    LONG Number(const Owner& owner) const {
        return std::visit([&](auto member) { return static_cast<LONG>(owner.*member); }, member_);
    }
    void Assign(Owner& owner, LONG number) const {
        std::visit(
            [&](auto member) {
                using Field = std::remove_reference_t<decltype(owner.*member)>;
                owner.*member = static_cast<Field>(static_cast<DWORD>(number));
            },
            member_);
    }

    const char* name_;
    std::variant<LONG Owner::*, DWORD Owner::*, BYTE Owner::*> member_;
    LONG default_;
};
