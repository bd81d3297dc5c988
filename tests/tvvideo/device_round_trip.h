// What the TV-out and video-in tests share: a device made by its class factory, and a Load of
// stored numbers followed by a Save that must write them back with the class id and description.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "foundation/com_ptr.h"
#include "include/tzrapi.h"
#include "include/zvinterfaces.h"
#include "tests/support/registry_probe.h"

template <class T> void CreateDevice(REFCLSID classId, REFIID id, CComPtr<T>& object) {
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(classId, IID_IClassFactory, factory.ReceiveVoid()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, id, object.ReceiveVoid()), S_OK);
}

struct StoredNumber {
    const char* name;
    DWORD value;
};

// Loads key\Source after writing the numbers there and saves to key\Saved.
inline void ExpectRoundTrip(IDisplayPersist* persist, const std::string& key,
                            std::span<const StoredNumber> numbers, const char* classId,
                            const char* description) {
    const std::string source = key + "\\Source";
    const std::string saved = key + "\\Saved";
    for (const StoredNumber& number : numbers) {
        ASSERT_TRUE(WriteNumber(HKEY_CURRENT_USER, source, number.name, number.value));
    }
    ASSERT_EQ(persist->Load(source.c_str(), HKEY_CURRENT_USER), S_OK);
    ASSERT_EQ(persist->Save(saved.c_str(), HKEY_CURRENT_USER), S_OK);
    for (const StoredNumber& number : numbers) {
        DWORD value = 0;
        EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, saved, number.name, &value)) << number.name;
        EXPECT_EQ(value, number.value) << number.name;
    }
    std::string text;
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, saved, "CLSID", &text));
    EXPECT_EQ(text, classId);
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, saved, "Description", &text));
    EXPECT_EQ(text, description);
}
