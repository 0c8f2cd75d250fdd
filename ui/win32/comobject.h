// The one IUnknown of the grid's COM objects: a reference count shared by
// the threads that call in, and QueryInterface over the interfaces the
// class lists (IUnknown and IDispatch answered by the first). ComRef holds
// one reference.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <type_traits>
#include <utility>

namespace tavrin::win32 {

template <typename First, typename... Rest>
class ComObject : public First, public Rest... {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // __uuidof, never the IID_ constants: Debian's import libraries
        // carry copies of their own that need not compare equal.
        if (riid == __uuidof(IUnknown) || (std::is_base_of_v<IDispatch, First> && riid == __uuidof(IDispatch)))
            *object = static_cast<First*>(this);
        else
            find<First, Rest...>(riid, object);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return ULONG(left);
    }

protected:
    virtual ~ComObject() = default;

private:
    template <typename Interface, typename... More>
    void find(REFIID riid, void** object)
    {
        if (riid == __uuidof(Interface))
            *object = static_cast<Interface*>(this);
        else if constexpr (sizeof...(More) > 0)
            find<More...>(riid, object);
    }

    LONG references_ = 1;
};

// One reference to a COM object, let go with the holder.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    // Takes a reference of its own.
    explicit ComRef(T* object) : object_(object)
    {
        if (object_)
            object_->AddRef();
    }
    // Takes over the reference the caller holds.
    static ComRef adopt(T* object)
    {
        ComRef ref;
        ref.object_ = object;
        return ref;
    }
    ComRef(const ComRef& other) : ComRef(other.object_) {}
    ComRef(ComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComRef& operator=(ComRef other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }
    ~ComRef()
    {
        if (object_)
            object_->Release();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Hands the reference to the caller.
    T* detach() { return std::exchange(object_, nullptr); }

private:
    T* object_ = nullptr;
};

}  // namespace tavrin::win32
