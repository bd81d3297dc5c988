// An object of the module made as a client makes one: the class factory from DllGetClassObject,
// then the object from the factory.
#pragma once

#include <gtest/gtest.h>

#include "foundation/com_ptr.h"
#include "include/tzrapi.h"

// The object of class `classId` asked for as `id`, T being that interface; both steps are
// expected to succeed. Null when either fails.
template <class T> CComPtr<T> FactoryObject(REFCLSID classId, REFIID id) {
    CComPtr<IClassFactory> factory;
    CComPtr<T> object;
    EXPECT_EQ(DllGetClassObject(classId, IID_IClassFactory, factory.ReceiveVoid()), S_OK);
    if (factory) {
        EXPECT_EQ(factory->CreateInstance(nullptr, id, object.ReceiveVoid()), S_OK);
    }
    return object;
}
