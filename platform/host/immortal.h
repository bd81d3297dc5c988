// Process-wide state of the host platform is made on first use and never destroyed: the
// module's own teardown (process detach, from the dynamic linker's finalisers) runs after every
// static destructor, and still reaches the loader, the handles and the thread's state.
#pragma once

#include <new>

namespace host {

// One object per type: each user keeps its state in a type of its own.
template <class T> T& Immortal() {
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* object = ::new (static_cast<void*>(storage)) T();
    return *object;
}

} // namespace host
