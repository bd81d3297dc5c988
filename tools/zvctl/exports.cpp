#include "tools/zvctl/exports.h"

#include "tools/zvctl/command_error.h"
#include "tools/zvctl/export_lookup.h"

void* Exports::Find(const char* name) {
    void* function = LookUpExport(name);
    if (function == nullptr) {
        throw CommandError::Unavailable(
            std::string("the library cannot be loaded or has no export ") + name);
    }
    return function;
}

void Exports::CreateObject(REFCLSID classId, REFIID interfaceId, void** object) {
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT result = Get<GetClassObject>("DllGetClassObject")(classId, IID_IClassFactory,
                                                              reinterpret_cast<LPVOID*>(&factory));
    if (result != S_OK || factory == nullptr) {
        throw CommandError::Unavailable("the library does not make this class yet");
    }
    result = factory->CreateInstance(nullptr, interfaceId, object);
    factory->Release();
    if (result != S_OK || *object == nullptr) {
        throw CommandError::Failed("the class factory made no object");
    }
}
