// Pins a fixed record: its size and the offset of each field are checked at compile time, on the
// host and on the platform alike. A record is plain data that can be copied byte for byte, and no
// field of it is a pointer, so nothing in it changes size between the builds.
#pragma once

#include <cstddef>
#include <type_traits>

#define TZR_RECORD_SIZE(Record, bytes)                                                             \
    static_assert(std::is_standard_layout_v<Record> && std::is_trivially_copyable_v<Record>,       \
                  #Record " is not plain data");                                                   \
    static_assert(sizeof(Record) == (bytes), #Record " is not " #bytes " bytes")

#define TZR_RECORD_FIELD(Record, field, offset)                                                    \
    static_assert(offsetof(Record, field) == (offset), #Record "::" #field " is not at " #offset); \
    static_assert(!std::is_pointer_v<decltype(Record::field)>, #Record "::" #field " is a "        \
                                                                                   "pointer")
