#include "platform/host/device_file_object.h"

#include <cstring>

#include "platform/host/handle_table.h"
#include "platform/host/kernel.h"
#include "sim/machine.h"

namespace host {

HANDLE DeviceFileObject::Open(const char* path) {
    std::shared_ptr<sim::DeviceTable::Device> device =
        sim::Machine::Current().Devices().Find(path + 4);
    if (!device) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (device->openError != 0) {
        SetLastError(device->openError);
        return INVALID_HANDLE_VALUE;
    }
    ++device->opens;
    HANDLE handle = HandleTable::Instance().Add(std::make_shared<DeviceFileObject>(device));
    SetLastError(ERROR_SUCCESS);
    return handle;
}

} // namespace host

BOOL WINAPI DeviceIoControl(HANDLE handle, DWORD code, LPVOID input, DWORD inputSize, LPVOID output,
                            DWORD outputSize, LPDWORD returned, LPVOID overlapped) {
    if (overlapped != nullptr || returned == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER); // only synchronous requests are offered
        return FALSE;
    }
    *returned = 0;
    std::shared_ptr<host::KernelObject> object = host::HandleTable::Instance().Find(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (object->GetKind() != host::KernelObject::Kind::Device) {
        SetLastError(ERROR_INVALID_FUNCTION); // files of the drive answer no control codes
        return FALSE;
    }
    std::shared_ptr<sim::DeviceTable::Device> device =
        std::static_pointer_cast<host::DeviceFileObject>(object)->Device();
    if (!device) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    sim::IoRequest request;
    request.code = code;
    request.input = static_cast<const uint8_t*>(input);
    request.inputSize = input == nullptr ? 0 : inputSize;
    request.output = static_cast<uint8_t*>(output);
    request.outputSize = output == nullptr ? 0 : outputSize;
    DWORD error = sim::DeviceTable::Dispatch(*device, request);
    if (error != 0) {
        SetLastError(error);
        return FALSE;
    }
    *returned = request.returned <= request.outputSize ? request.returned : request.outputSize;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
