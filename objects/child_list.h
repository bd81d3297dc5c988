// The children of a container (a card's devices, a scheme's cards) and the walk by which the
// container passes Load, Save and Apply on to them, depth first, in list order. The list holds
// one reference per child, as its primary interface pointer.
#pragma once

#include <functional>
#include <new>

#include "foundation/locked_list.h"
#include "platform/win32.h"

// A new object of class T (count 0), made by its default constructor, as its primary interface;
// null when none could be made.
template <class T> IUnknown* NewObject() {
    T* object = new (std::nothrow) T();
    return object != nullptr ? object->Unknown() : nullptr;
}

// Makes a new object (count 0) of a class the container holds, as its primary interface; null
// for a class it does not hold.
using ChildCreator = std::function<IUnknown*(REFCLSID classId)>;
// Makes a copy of a child, as its primary interface with one reference that the caller takes
// over; null when the child gives none.
using ChildCloner = std::function<IUnknown*(IUnknown* child)>;

class CChildList {
public:
    CChildList() = default;
    ~CChildList();
    CChildList(const CChildList&) = delete;
    CChildList& operator=(const CChildList&) = delete;

    CLockedList& List() { return list_; }

    // Appends a child and takes one reference on it; false when no node could be made, and then
    // the list holds no reference (a child made with count 0 is destroyed again).
    bool Add(IUnknown* child);
    // Releases every child and empties the list.
    void ReleaseAll();

    // One step of the walk a container's EnumChildren makes: with *started 0 the first child,
    // and *started becomes 1; after that the child after the one handed out last. Null when
    // the children ran out. No reference is added.
    IUnknown* Step(DWORD* started);
    // Appends to into a copy of each child, in list order, made by clone; a child that gives no
    // copy is left out.
    void CloneInto(CChildList& into, const ChildCloner& clone);

    // Replaces the children by the objects stored in the subkeys of path below root, each found
    // by its "CLSID" value; subkeys that do not open, carry no class id or name a class that
    // create does not make are skipped. A null root holds no children.
    void Load(LPCSTR path, HKEY root, const ChildCreator& create);
    // Saves each child that answers IDisplayPersist below path, in the subkey made by format
    // ("%s\Device%d" or "%s\CARD%d") from the path and the child's number.
    void Save(LPCSTR path, HKEY root, LPCSTR format);
    // Applies each child in order.
    void Apply();

private:
    CLockedList list_;
};

// Opens or creates the key of an object below root and writes its "CLSID" and "Description"
// values; true when the key is open in key (whether or not the values could be written).
class CRegKey;
bool OpenObjectKey(CRegKey& key, LPCSTR path, HKEY root, REFCLSID classId, LPCSTR description);
