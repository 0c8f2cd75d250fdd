// A UI Automation client's side, for the in-process tests: the flat API of
// uiautomationcore.dll that Wine 8 has (MinGW-w64 declares none of it), and
// the provider pattern interfaces as the UI Automation documentation gives
// them (method order and IIDs written out here, independently of the
// program's own declarations, so that a slip in those shows).
#pragma once

#include <windows.h>
#include <ole2.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

#include <string>
#include <utility>
#include <vector>

namespace uiaclient {

// ---- the flat API

DECLARE_HANDLE(HUIANODE);
// Gives tests two ways to look at an element. From outside, nodeOf turns a window into a Node, go
// steps from there to related Nodes, and the property readers ask each one through function
// pointers that api() looks up once for the process. From inside, pattern and nameOf call a
// provider object directly, using the interfaces in documented. The Node methods call through the
// pointers without testing them, so check api().complete() before making the first Node. Node
// releases its own handle, but interfaces got from pattern are the caller's to release.
struct UiaCondition {
    int conditionType;  // 0: true, every element
};
// Handed to the DLL by address, so the order and types of the fields are part of the binary
// interface. Each count gives the length of the array before it; null with 0 asks for nothing.
struct UiaCacheRequest {
    UiaCondition* viewCondition;
    int scope;  // 1: the element itself
    PROPERTYID* properties;
    int propertyCount;
    PATTERNID* patterns;
    int patternCount;
    int elementMode;  // 1: full
};

// The pointers stay null where the DLL or an entry is absent, so a test can find that out and need
// not fail to load.
struct FlatApi {
    HRESULT(WINAPI* nodeFromHandle)(HWND, HUIANODE*) = nullptr;
    BOOL(WINAPI* nodeRelease)(HUIANODE) = nullptr;
    HRESULT(WINAPI* getPropertyValue)(HUIANODE, PROPERTYID, VARIANT*) = nullptr;
    HRESULT(WINAPI* navigate)
    (HUIANODE, NavigateDirection, UiaCondition*, UiaCacheRequest*, SAFEARRAY**, BSTR*) = nullptr;
    HRESULT(WINAPI* nodeFromVariant)(VARIANT*, HUIANODE*) = nullptr;
    HRESULT(WINAPI* getRuntimeId)(HUIANODE, SAFEARRAY**) = nullptr;
    HRESULT(WINAPI* getReservedNotSupportedValue)(IUnknown**) = nullptr;

    FlatApi()
    {
        // Not freed anywhere here: the pointers stay valid only while the DLL is loaded.
        const HMODULE dll = LoadLibraryW(L"uiautomationcore.dll");
        get(dll, nodeFromHandle, "UiaNodeFromHandle");
        get(dll, nodeRelease, "UiaNodeRelease");
        get(dll, getPropertyValue, "UiaGetPropertyValue");
        get(dll, navigate, "UiaNavigate");
        get(dll, nodeFromVariant, "UiaHUiaNodeFromVariant");
        get(dll, getRuntimeId, "UiaGetRuntimeId");
        get(dll, getReservedNotSupportedValue, "UiaGetReservedNotSupportedValue");
    }
    // getReservedNotSupportedValue is left out, so a test that wants it must check that pointer
    // itself.
    bool complete() const
    {
        return nodeFromHandle && nodeRelease && getPropertyValue && navigate && nodeFromVariant && getRuntimeId;
    }
    // F is deduced from the field passed in, so the signature is written only once, at the field.
    // The name is not checked against it: a wrong pairing compiles and goes wrong at the call.
    template <typename F>
    static void get(HMODULE dll, F& f, const char* name)
    {
        // The step through void* keeps compilers from warning about a cast between unlike function
        // types.
        f = dll ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name))) : nullptr;
    }
};

inline const FlatApi& api()
{
    // A local static is built on the first call, and once only even if threads race for it.
    static const FlatApi found;
    return found;
}

inline std::string utf8Of(const wchar_t* text)
{
    // With length -1 the size includes the closing zero, so the string is made one shorter: two
    // ASCII letters give 3 and a string of 2. The second call writes its zero onto the string's
    // own terminator. A failed call gives 0 and so an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

// A node of the flat API, released with it.
class Node {
public:
    // Takes over the handle, which nobody else may then release. Null stands for no node, as when
    // a search found nothing.
    explicit Node(HUIANODE node = nullptr) : node_(node) {}
    ~Node()
    {
        if (node_)
            api().nodeRelease(node_);
    }
    // The source is emptied, or both destructors would release the same handle.
    Node(Node&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // The old handle goes to other and is released when that is destroyed; in node =
    // node.go(direction) this is at the end of the statement.
    Node& operator=(Node&& other) noexcept
    {
        std::swap(node_, other.node_);
        return *this;
    }
    explicit operator bool() const { return node_ != nullptr; }

    // The caller owns the VARIANT and must clear it if it may hold a string or an object. If the
    // call fails without writing to it, it stays VT_EMPTY, which the readers below report as a
    // wrong type.
    VARIANT property(PROPERTYID id) const
    {
        VARIANT v;
        VariantInit(&v);
        api().getPropertyValue(node_, id, &v);
        return v;
    }
    std::string text(PROPERTYID id) const
    {
        VARIANT v = property(id);
        // Copied out before VariantClear frees the BSTR. The placeholder keeps a missing text
        // apart from an empty one.
        const std::string out = v.vt == VT_BSTR ? utf8Of(v.bstrVal) : "(no text)";
        VariantClear(&v);
        return out;
    }
    std::string name() const { return text(UIA_NamePropertyId); }
    LONG controlType() const
    {
        const VARIANT v = property(UIA_ControlTypePropertyId);
        // An integer owns no memory, so there is nothing to clear. -1 means that no integer came
        // back.
        return v.vt == VT_I4 ? v.lVal : -1;
    }
    // "true", "false", or what came instead (UI Automation's not-supported
    // value is an IUnknown).
    std::string flag(PROPERTYID id) const
    {
        VARIANT v = property(id);
        // The not-supported value comes out as "(type 13)", VT_UNKNOWN being 13, so a failed
        // comparison shows what arrived.
        const std::string out = v.vt == VT_BOOL ? (v.boolVal == VARIANT_TRUE ? "true" : "false")
                                                : "(type " + std::to_string(v.vt) + ")";
        VariantClear(&v);
        return out;
    }
    // An unsupported property counts as not focused here; use flag to tell the two apart.
    bool hasKeyboardFocus() const { return flag(UIA_HasKeyboardFocusPropertyId) == "true"; }
    std::vector<LONG> runtimeId() const
    {
        SAFEARRAY* id = nullptr;
        std::vector<LONG> out;
        // An empty vector means that no id could be had, so two such results compare equal without
        // being the same element.
        if (FAILED(api().getRuntimeId(node_, &id)) || !id)
            return out;
        // These start values make the loop run zero times should the bounds not be read. The upper
        // bound is inclusive: 0 and 1 mean two parts.
        LONG low = 0, high = -1;
        SafeArrayGetLBound(id, 1, &low);
        SafeArrayGetUBound(id, 1, &high);
        for (LONG i = low; i <= high; ++i) {
            LONG part = 0;
            SafeArrayGetElement(id, &i, &part);
            out.push_back(part);
        }
        SafeArrayDestroy(id);
        return out;
    }
    Node go(NavigateDirection direction) const
    {
        UiaCondition everything{0};
        // The same condition serves as the view and as the condition of the step, so no element is
        // filtered out. Both structs are locals and need to last only for the call.
        UiaCacheRequest request{&everything, 1, nullptr, 0, nullptr, 0, 1};
        SAFEARRAY* data = nullptr;
        BSTR tree = nullptr;
        const HRESULT hr = api().navigate(node_, direction, &everything, &request, &data, &tree);
        // The string is not used but is the caller's to free; SysFreeString accepts null.
        SysFreeString(tree);
        if (FAILED(hr) || !data)
            return Node();
        // The first column of the first row: the node found.
        LONG at[2] = {0, 0};
        VARIANT v;
        VariantInit(&v);
        // The array has two dimensions, hence two indices. The element is copied into v, so the
        // array can be destroyed before v is read.
        SafeArrayGetElement(data, at, &v);
        SafeArrayDestroy(data);
        HUIANODE node = nullptr;
        // v must stay alive until the node has been taken from it. If that fails, node remains
        // null and the result is an empty Node.
        api().nodeFromVariant(&v, &node);
        VariantClear(&v);
        return Node(node);
    }

private:
    HUIANODE node_;
};

inline Node nodeOf(HWND hwnd)
{
    HUIANODE node = nullptr;
    // On failure the handle stays null, so test the result with its bool conversion before using
    // it.
    api().nodeFromHandle(hwnd, &node);
    return Node(node);
}

// ---- the provider patterns, as documented

namespace documented {

constexpr int rowMajor = 0;  // RowOrColumnMajor_RowMajor

// The order of the methods is the vtable: after the three of IUnknown, GetItem is the fourth
// entry. Moving a line would compile and call the wrong method. The constants iid and pattern are
// what the pattern template reads, so each interface here needs both.
struct IGridProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetItem(int row, int column, IRawElementProviderSimple** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RowCount(int* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ColumnCount(int* count) = 0;
    static constexpr GUID iid{0xb17d6187, 0x0907, 0x464b, {0xa1, 0x68, 0x0e, 0xf1, 0x7a, 0x15, 0x72, 0xb1}};
    static constexpr PATTERNID pattern = 10006;
};

struct IGridItemProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Row(int* row) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Column(int* column) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RowSpan(int* span) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ColumnSpan(int* span) = 0;
    // By COM's rules the interface comes with a reference that the caller must release.
    virtual HRESULT STDMETHODCALLTYPE get_ContainingGrid(IRawElementProviderSimple** grid) = 0;
    static constexpr GUID iid{0xd02541f1, 0xfb81, 0x4d64, {0xae, 0x32, 0xf5, 0x20, 0xf8, 0xa6, 0xdb, 0xd1}};
    static constexpr PATTERNID pattern = 10007;
};

struct ITableProvider : IUnknown {
    // The caller destroys the array it receives, which also releases the interfaces held in it.
    virtual HRESULT STDMETHODCALLTYPE GetRowHeaders(SAFEARRAY** headers) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColumnHeaders(SAFEARRAY** headers) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RowOrColumnMajor(int* major) = 0;
    static constexpr GUID iid{0x9c860395, 0x97b3, 0x490a, {0xb5, 0x2a, 0x85, 0x8c, 0xc2, 0x2a, 0xf1, 0x66}};
    static constexpr PATTERNID pattern = 10012;
};

struct ITableItemProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetRowHeaderItems(SAFEARRAY** items) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColumnHeaderItems(SAFEARRAY** items) = 0;
    static constexpr GUID iid{0xb9734fa6, 0x771f, 0x4d78, {0x9c, 0x90, 0x25, 0x17, 0x99, 0x93, 0x49, 0xcd}};
    static constexpr PATTERNID pattern = 10013;
};

struct ISelectionProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** selection) = 0;
    // BOOL is an int with TRUE as 1, unlike the VARIANT_BOOL in a property, where true is -1.
    virtual HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* can) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* required) = 0;
    static constexpr GUID iid{0xfb8b03af, 0x3bdf, 0x48d4, {0xbd, 0x36, 0x1a, 0x65, 0x79, 0x3b, 0xe1, 0x68}};
    static constexpr PATTERNID pattern = 10001;
};

struct ISelectionItemProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* selected) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** container) = 0;
    static constexpr GUID iid{0x2acad808, 0xb2d4, 0x452d, {0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2}};
    static constexpr PATTERNID pattern = 10010;
};

struct IInvokeProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
    static constexpr GUID iid{0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};
    static constexpr PATTERNID pattern = 10000;
};

}  // namespace documented

// A pattern of an element, as UI Automation asks for it: the provider the
// element gives for the pattern id, asked for the documented interface.
template <typename Interface>
Interface* pattern(IRawElementProviderSimple* element)
{
    IUnknown* provider = nullptr;
    // A provider may succeed and still hand back null for a pattern it does not have, so both are
    // tested.
    if (FAILED(element->GetPatternProvider(Interface::pattern, &provider)) || !provider)
        return nullptr;
    Interface* out = nullptr;
    // Asked by IID and not cast, so that an object which does not answer to the documented id
    // gives null here.
    provider->QueryInterface(Interface::iid, reinterpret_cast<void**>(&out));
    // Gives back only the reference from GetPatternProvider; out has its own, which the caller
    // must release.
    provider->Release();
    return out;
}

// Asks the provider itself, with no client node in between, so it can be compared with Node::name
// for the same element.
inline std::string nameOf(IRawElementProviderSimple* element)
{
    VARIANT v;
    VariantInit(&v);
    element->GetPropertyValue(UIA_NamePropertyId, &v);
    const std::string out = v.vt == VT_BSTR ? utf8Of(v.bstrVal) : "(no name)";
    VariantClear(&v);
    return out;
}

}  // namespace uiaclient
