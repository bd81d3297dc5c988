// What every object of the system shares: its interface pointers in the contract's order
// (primary interface, IDisplayPersist, then a device's own interface), reference counting that
// also moves the module-wide count, QueryInterface, the stored path, and the one-slot deleting
// destructor that follows the primary interface's slots.
#pragma once

#include <cstring>
#include <type_traits>

#include "include/zvinterfaces.h"
#include "objects/object_count.h"

// The id under which a client asks for an interface.
template <class Interface> struct InterfaceId;
template <> struct InterfaceId<IDisplayNode> {
    static const IID& Get() { return IID_IDisplayNode; }
};
template <> struct InterfaceId<ISchemeNode> {
    static const IID& Get() { return IID_ISchemeNode; }
};
template <> struct InterfaceId<IDisplayDevice> {
    static const IID& Get() { return IID_IDisplayDevice; }
};
template <> struct InterfaceId<IMonitorDevice> {
    static const IID& Get() { return IID_IMonitorDevice; }
};
template <> struct InterfaceId<IFlatPanelDevice> {
    static const IID& Get() { return IID_IFlatPanelDevice; }
};
template <> struct InterfaceId<ITvOutDevice> {
    static const IID& Get() { return IID_ITvOutDevice; }
};
template <> struct InterfaceId<IVideoInDevice> {
    static const IID& Get() { return IID_IVideoInDevice; }
};

// A primary table as the platform's compiler lays it out: the interface's slots, then the
// object's deleting destructor as one slot. A class whose primary table has slots after the
// destructor (the monitor's DeviceReserved) declares them on a table derived from this one, never
// in the class itself: g++ appends a class's overrides of its second and third interfaces'
// operations to the primary table in declaration order, so a slot declared in the class could
// land behind them, while a slot of the table keeps its number whatever the class declares.
template <class Interface> struct CPrimaryTable : Interface {
    using Contract = Interface;
    virtual void STDMETHODCALLTYPE DeleteThis() = 0;
};

// The interfaces an object may have as its primary one.
template <class Interface>
constexpr bool kIsPrimaryInterface =
    std::is_same_v<Interface, IDisplayNode> || std::is_same_v<Interface, ISchemeNode> ||
    std::is_same_v<Interface, IDisplayDevice>;

template <class Table, class = void> struct PrimaryTableOf {
    using Type = CPrimaryTable<Table>;
    using Contract = Table;
};
template <class Table> struct PrimaryTableOf<Table, std::void_t<typename Table::Contract>> {
    using Type = Table;
    using Contract = typename Table::Contract;
};

// The longest path an object stores (a 260-byte field with its terminator).
constexpr size_t kMaxStoredPath = 259;

// The IDisplayPersist base of an object. GetPath is answered here, and not in CComponent, because
// the platform's compiler gives an override of a second base's operation no slot of the primary
// table, while g++ appends one there in declaration order; CComponent therefore overrides nothing
// of the second and third interfaces but their IUnknown slots, and its deleting destructor is the
// first slot after the primary interface's own. The base holds no data, so the interface
// pointers stay the object's first three words.
template <class Derived> class CPersistBase : public IDisplayPersist {
public:
    HRESULT STDMETHODCALLTYPE GetPath(LPSTR* path) override {
        if (path != nullptr) {
            *path = static_cast<Derived*>(this)->StoredPathField();
        }
        return S_OK;
    }
};

// Primary is one of the primary interfaces, or a table derived from CPrimaryTable of one that
// adds slots after the destructor.
template <class Derived, class Primary, class... Device>
class CComponent : public PrimaryTableOf<Primary>::Type,
                   public CPersistBase<Derived>,
                   public Device... {
    using Contract = typename PrimaryTableOf<Primary>::Contract;
    static_assert(sizeof...(Device) <= 1, "an object has at most one device interface");
    static_assert(kIsPrimaryInterface<Contract>,
                  "the primary table starts with IDisplayNode, ISchemeNode or IDisplayDevice");
    static_assert(
        std::is_base_of_v<CPrimaryTable<Contract>, typename PrimaryTableOf<Primary>::Type>,
        "slots after the primary interface's own follow the deleting destructor");

public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, InterfaceId<Contract>::Get())) {
            *object = static_cast<Primary*>(this);
        } else if (IsEqualIID(riid, IID_IDisplayPersist)) {
            *object = static_cast<IDisplayPersist*>(this);
        } else {
            ((IsEqualIID(riid, InterfaceId<Device>::Get())
                  ? (void)(*object = static_cast<Device*>(this))
                  : (void)0),
             ...);
        }
        if (*object == nullptr) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() override {
        ++g_objectCount;
        return static_cast<ULONG>(++refCount_);
    }

    ULONG STDMETHODCALLTYPE Release() override {
        --g_objectCount;
        LONG count = --refCount_;
        if (count == 0) {
            DeleteThis();
            return 0;
        }
        return static_cast<ULONG>(count);
    }

    // The deleting destructor: the primary table's slot after the primary interface's own.
    void STDMETHODCALLTYPE DeleteThis() final { delete static_cast<Derived*>(this); }

    char* StoredPathField() { return path_; }

    // The primary interface pointer, as containers hold it.
    IUnknown* Unknown() { return static_cast<Primary*>(this); }

protected:
    CComponent() = default;
    ~CComponent() = default;
    CComponent(const CComponent&) = delete;
    CComponent& operator=(const CComponent&) = delete;

    // Remembers the path of a Load or Save. A path longer than the field is refused (false) and
    // the stored path stays as it was: storing a cut path would name another key.
    bool SetStoredPath(const char* path) {
        size_t length = std::strlen(path);
        if (length > kMaxStoredPath) {
            return false;
        }
        std::memcpy(path_, path, length + 1);
        return true;
    }
    const char* StoredPath() const { return path_; }

private:
    LONG refCount_ = 0;
    char path_[kMaxStoredPath + 1] = {};
};
