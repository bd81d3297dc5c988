#include "objects/child_list.h"

#include <cstdio>
#include <string>

#include "foundation/com_ptr.h"
#include "foundation/delete_key_tree.h"
#include "foundation/key_lister.h"
#include "foundation/reg_key.h"
#include "include/zvinterfaces.h"

namespace {

IUnknown* AsChild(DWORD_PTR word) {
    return reinterpret_cast<IUnknown*>(word);
}
DWORD_PTR AsWord(IUnknown* child) {
    return reinterpret_cast<DWORD_PTR>(child);
}

CComPtr<IDisplayPersist> PersistOf(IUnknown* child) {
    CComPtr<IDisplayPersist> persist;
    if (FAILED(child->QueryInterface(IID_IDisplayPersist, persist.ReceiveVoid()))) {
        persist.Reset();
    }
    return persist;
}

std::string ChildPath(LPCSTR format, LPCSTR path, int number) {
    int length = std::snprintf(nullptr, 0, format, path, number);
    std::string childPath(static_cast<size_t>(length), '\0');
    std::snprintf(childPath.data(), childPath.size() + 1, format, path, number);
    return childPath;
}

} // namespace

CChildList::~CChildList() {
    ReleaseAll();
}

bool CChildList::Add(IUnknown* child) {
    child->AddRef();
    LONG before = list_.GetCount();
    list_.AddTail(AsWord(child));
    if (list_.GetCount() == before) {
        child->Release(); // no node for it: the list holds no reference
        return false;
    }
    return true;
}

void CChildList::ReleaseAll() {
    // One reference per node: a child that was added twice holds two.
    for (ListNode* node = list_.First(); node != nullptr; node = list_.First()) {
        IUnknown* child = AsChild(list_.GetData(node));
        list_.Remove(node);
        child->Release();
    }
}

IUnknown* CChildList::Step(DWORD* started) {
    ListNode* node = nullptr;
    if (*started == 0) {
        node = list_.First();
        *started = 1;
    } else {
        node = list_.Next(nullptr);
    }
    return node != nullptr ? AsChild(list_.GetData(node)) : nullptr;
}

void CChildList::CloneInto(CChildList& into, const ChildCloner& clone) {
    for (ListNode* node = list_.First(); node != nullptr; node = list_.Next(nullptr)) {
        if (IUnknown* copy = clone(AsChild(list_.GetData(node)))) {
            into.Add(copy);
            copy->Release(); // the list holds the copy's one reference
        }
    }
}

void CChildList::Load(LPCSTR path, HKEY root, const ChildCreator& create) {
    ReleaseAll();
    if (root == nullptr) {
        return;
    }
    CKeyLister lister;
    lister.SetRoot(root);
    lister.List(path);
    for (const char* name = lister.First(); name != nullptr; name = lister.Next()) {
        std::string childPath = std::string(path) + "\\" + name;
        CRegKey key;
        CLSID classId;
        if (!key.Open(childPath.c_str(), KEY_READ, root, 0) || !key.ReadClassId(&classId)) {
            continue;
        }
        IUnknown* child = create(classId);
        if (child == nullptr) {
            continue;
        }
        if (!Add(child)) {
            continue;
        }
        if (CComPtr<IDisplayPersist> persist = PersistOf(child)) {
            persist->Load(childPath.c_str(), root);
        }
    }
}

void CChildList::Save(LPCSTR path, HKEY root, LPCSTR format) {
    int number = 0;
    for (ListNode* node = list_.First(); node != nullptr; node = list_.Next(nullptr)) {
        CComPtr<IDisplayPersist> persist = PersistOf(AsChild(list_.GetData(node)));
        if (!persist) {
            continue;
        }
        persist->Save(ChildPath(format, path, number).c_str(), root);
        ++number;
    }
    // A child key numbered past the last child is left from an earlier save of more children;
    // it would come back as a child at the next Load, so it goes.
    for (; root != nullptr; ++number) {
        std::string stale = ChildPath(format, path, number);
        if (!CRegKey::Exists(stale.c_str(), root)) {
            break;
        }
        DeleteKeyTree(root, stale.c_str());
        if (CRegKey::Exists(stale.c_str(), root)) {
            break; // refused: leave the rest alone too
        }
    }
}

void CChildList::Apply() {
    for (ListNode* node = list_.First(); node != nullptr; node = list_.Next(nullptr)) {
        if (CComPtr<IDisplayPersist> persist = PersistOf(AsChild(list_.GetData(node)))) {
            persist->Apply(0);
        }
    }
}

bool OpenObjectKey(CRegKey& key, LPCSTR path, HKEY root, REFCLSID classId, LPCSTR description) {
    if (!key.Open(path, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, root, 1)) {
        return false;
    }
    key.WriteClassId(classId);
    key.WriteString("Description", description);
    return true;
}
