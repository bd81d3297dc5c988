// Host dialog calls: a modeless dialog made from a dialog template of a module's resources,
// with no controls. It belongs to the calling thread; its dialog procedure gets WM_INITDIALOG
// with the caller's parameter before the call returns. Without WS_CHILD it is a top-level
// window (the parent only owns it).
#include "platform/host/dialog_templates.h"
#include "platform/host/kernel.h"
#include "platform/host/loaded_modules.h"
#include "platform/host/message_queue.h"
#include "platform/host/user.h"
#include "platform/host/window_manager.h"

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent,
                               DLGPROC procedure, LPARAM parameter) {
    std::string path;
    if (!host::LoadedModules::Instance().PathOf(instance, &path) ||
        !host::DialogTemplates::Instance().HasAny(path)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    std::optional<host::DialogTemplate> found;
    if (IS_INTRESOURCE(templateName)) {
        found = host::DialogTemplates::Instance().Find(
            path, static_cast<WORD>(reinterpret_cast<ULONG_PTR>(templateName)));
    }
    if (!found) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    host::WindowInfo info;
    info.className = "#32770";
    info.caption = found->caption;
    info.style = found->style;
    info.parent = (found->style & WS_CHILD) != 0 ? parent : nullptr;
    info.procedure = &DefWindowProcA;
    info.dialogProcedure = procedure;
    HWND dialog = host::MessageQueue::AddWindow(info);
    if (dialog == nullptr) {
        return nullptr;
    }
    if (procedure != nullptr) {
        host::WindowManager::Instance().Call(dialog, WM_INITDIALOG, 0, parameter);
    }
    return dialog;
}
