#include "platform/host/shell_windows.h"

#include <cstring>
#include <string>

#include "platform/host/immortal.h"
#include "platform/host/kernel.h"
#include "platform/host/kernel_object.h"
#include "platform/host/message_queue.h"
#include "platform/host/thread_activity.h"
#include "platform/host/thread_state.h"
#include "platform/host/user.h"
#include "sim/desktop_shell.h"
#include "sim/machine.h"

namespace host {
namespace {

// The shell the calling shell thread shows; null on every other thread.
thread_local sim::DesktopShell* t_shell = nullptr;

LRESULT ListViewMessage(sim::DesktopShell& shell, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
    switch (message) {
    case LVM_GETITEMCOUNT:
        return shell.Count();
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (item == nullptr || item->pszText == nullptr || item->cchTextMax <= 0) {
            return 0;
        }
        std::optional<sim::DesktopIcon> icon = shell.Icon(index);
        std::string text = icon && item->iSubItem == 0 ? icon->label : std::string();
        size_t length = std::min(text.size(), static_cast<size_t>(item->cchTextMax - 1));
        std::memcpy(item->pszText, text.data(), length);
        item->pszText[length] = '\0';
        return static_cast<LRESULT>(length);
    }
    case LVM_GETITEMPOSITION: {
        auto* point = reinterpret_cast<POINT*>(lParam);
        std::optional<sim::DesktopIcon> icon = shell.Icon(index);
        if (point == nullptr || !icon) {
            return FALSE;
        }
        *point = POINT{icon->x, icon->y};
        return TRUE;
    }
    case LVM_FINDITEMA: {
        auto* find = reinterpret_cast<const LVFINDINFOA*>(lParam);
        if (find == nullptr || (find->flags & (LVFI_STRING | LVFI_PARTIAL)) == 0 ||
            find->psz == nullptr) {
            return -1;
        }
        return shell.Find(index, find->psz, (find->flags & LVFI_PARTIAL) != 0);
    }
    case LVM_SETITEMPOSITION: {
        // The coordinates travel as signed 16-bit halves.
        int32_t x = static_cast<int16_t>(LOWORD(lParam));
        int32_t y = static_cast<int16_t>(HIWORD(lParam));
        if (!shell.Icon(index)) {
            return FALSE;
        }
        if ((static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & LVS_AUTOARRANGE) != 0) {
            return TRUE; // auto-arranged: the item stays in its place
        }
        return shell.Move(index, x, y) ? TRUE : FALSE;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK ListViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (t_shell == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return ListViewMessage(*t_shell, window, message, wParam, lParam);
}

void RegisterShellClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (auto [name, procedure] : {std::pair<LPCSTR, WNDPROC>{"Progman", &DefWindowProcA},
                                       {"SHELLDLL_DefView", &DefWindowProcA},
                                       {"SysListView32", &ListViewProcedure}}) {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = procedure;
            windowClass.lpszClassName = name;
            RegisterClassA(&windowClass);
        }
    });
}

// Blocks the shell thread in a platform wait until it has a message to take (posted, or sent
// to its windows) while the shell responds. A hung shell takes nothing, but still ends when
// told to quit, so that its machine can go: false then.
bool AwaitMessages(const sim::DesktopShell& shell) {
    ThreadState::Current();
    std::unique_lock<std::mutex> hold(KernelObject::Lock());
    std::shared_ptr<MessageQueue> own = MessageQueue::Own();
    bool quit = false;
    MSG probe{};
    ThreadActivity::Instance().Wait(
        hold,
        [&] {
            if (!shell.Responding()) {
                quit = own->Peek(nullptr, WM_QUIT, WM_QUIT, false, &probe);
                return quit;
            }
            return own->HasSent() || own->Peek(nullptr, 0, 0, false, &probe);
        },
        INFINITE);
    return !quit;
}

} // namespace

ShellWindows& ShellWindows::Instance() {
    return Immortal<ShellWindows>();
}

void ShellWindows::Sync() {
    if (t_shell != nullptr) {
        return;
    }
    std::shared_ptr<sim::DesktopShell> wanted = sim::Machine::Current().SharedShell();
    if (!wanted->Present()) {
        wanted = nullptr;
    }
    std::lock_guard<std::mutex> hold(lock_);
    if (wanted == shell_) {
        return;
    }
    Stop();
    if (wanted) {
        Start(wanted);
    }
}

void ShellWindows::Start(const std::shared_ptr<sim::DesktopShell>& shell) {
    RegisterShellClasses();
    // A change of the shell's responsiveness wakes its thread to look again.
    shell->SetRespondingObserver([] {
        std::lock_guard<std::mutex> hold(KernelObject::Lock());
        KernelObject::Signal();
    });
    DWORD id = ThreadState::NewId();
    auto ready = std::make_shared<std::promise<void>>();
    std::future<void> windowsMade = ready->get_future();
    auto ended = std::make_shared<std::promise<void>>();
    ended_ = ended->get_future().share();
    ThreadState::Start(id, [shell, ready, ended] {
        t_shell = shell.get();
        DWORD style =
            WS_CHILD | WS_VISIBLE | LVS_ICON | (shell->AutoArrange() ? LVS_AUTOARRANGE : 0);
        HWND progman = CreateWindowExA(0, "Progman", "Program Manager", WS_POPUP | WS_VISIBLE, 0, 0,
                                       0, 0, nullptr, nullptr, nullptr, nullptr);
        HWND view = CreateWindowExA(0, "SHELLDLL_DefView", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                    progman, nullptr, nullptr, nullptr);
        CreateWindowExA(0, "SysListView32", "FolderView", style, 0, 0, 0, 0, view, nullptr, nullptr,
                        nullptr);
        ready->set_value();
        // The pump does its own waiting, so that a shell that stops responding while idle
        // takes not even the next message; the peek then retrieves without waiting.
        MSG message{};
        while (AwaitMessages(*shell)) {
            if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                continue; // only sent messages, answered by the peek
            }
            if (message.message == WM_QUIT) {
                break;
            }
            DispatchMessageA(&message);
        }
        DestroyWindow(progman);
        t_shell = nullptr;
        ended->set_value();
    });
    windowsMade.wait();
    shell_ = shell;
    threadId_ = id;
}

void ShellWindows::Stop() {
    if (!shell_) {
        return;
    }
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    ended_.wait();
    shell_->SetRespondingObserver(nullptr);
    shell_ = nullptr;
    threadId_ = 0;
}

} // namespace host
