// The owner types: each closes what it holds exactly once, hands it over when asked, and a COM
// pointer releases exactly the references it holds.
#include "foundation/scoped_handle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "foundation/com_ptr.h"

namespace {

std::vector<int> g_closed;

struct CountedTraits {
    using Type = int;
    static Type Invalid() { return -1; }
    static void Close(Type value) { g_closed.push_back(value); }
};
using CCounted = CScopedHandle<CountedTraits>;

TEST(ScopedHandleTest, ClosesEachValueOnceAndHandsOverOnTake) {
    g_closed.clear();
    {
        CCounted a(1);
        CCounted none;
        EXPECT_TRUE(a.IsValid());
        EXPECT_FALSE(none.IsValid());
        a.Reset(2); // closes 1
        CCounted b(std::move(a));
        EXPECT_FALSE(a.IsValid());
        EXPECT_EQ(b.Get(), 2);
        CCounted c(3);
        c = std::move(b); // closes 3
        CCounted d(4);
        EXPECT_EQ(d.Take(), 4); // not closed
        *d.Receive() = 5;
    } // closes 5 and 2
    EXPECT_EQ(g_closed, (std::vector<int>{1, 3, 5, 2}));
}

TEST(ScopedHandleTest, ClosesARealKernelHandle) {
    CKernelHandle mutex(CreateMutexA(nullptr, FALSE, nullptr));
    ASSERT_TRUE(mutex.IsValid());
    HANDLE handle = mutex.Get();
    mutex.Reset();
    EXPECT_FALSE(mutex.IsValid());
    EXPECT_FALSE(CloseHandle(handle)); // closed already
}

class CountedObject : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!IsEqualIID(iid, IID_IUnknown)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    ULONG references = 1;
};

TEST(ComPtrTest, ReleasesExactlyTheReferencesItHolds) {
    CountedObject object;
    {
        CComPtr<IUnknown> held(&object); // adopts the first reference
        CComPtr<IUnknown> copy = held;
        EXPECT_EQ(object.references, 2u);
        CComPtr<IUnknown> queried = held.Query<IUnknown>(IID_IUnknown);
        EXPECT_EQ(queried.Get(), &object);
        EXPECT_EQ(object.references, 3u);
        CComPtr<IUnknown> missing = held.Query<IUnknown>(IID_IClassFactory);
        EXPECT_FALSE(missing);
        CComPtr<IUnknown> moved(std::move(copy));
        EXPECT_FALSE(copy);
        EXPECT_EQ(object.references, 3u);
        IUnknown* detached = moved.Detach();
        EXPECT_EQ(detached, &object);
        detached->Release();
    }
    EXPECT_EQ(object.references, 0u);
}

} // namespace
