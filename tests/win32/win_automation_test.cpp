// The field grid as a UI Automation client sees it, in process, as far as
// Wine 8 goes: it has no COM client (CUIAutomation), asks no pattern
// provider and delivers no event. So the tree is walked with the flat API
// that Wine has, the pattern providers are called directly, and the focus
// event is caught where the grid hands it to UI Automation.
#include <string>
#include <utility>
#include <vector>

#include "gridautomation.h"
#include "unittavrin.h"
#include "win_helpers.h"

using namespace tavrin;
using namespace tavrin::win32;
using namespace wintest;

namespace {

// The client side of uiautomationcore's flat API, which MinGW-w64 lacks.
DECLARE_HANDLE(HUIANODE);
struct UiaCondition {
    int conditionType;  // 0: true, every element
};
struct UiaCacheRequest {
    UiaCondition* viewCondition;
    int scope;  // 1: the element itself
    PROPERTYID* properties;
    int propertyCount;
    PATTERNID* patterns;
    int patternCount;
    int elementMode;  // 1: full
};

struct FlatApi {
    HRESULT(WINAPI* nodeFromHandle)(HWND, HUIANODE*) = nullptr;
    BOOL(WINAPI* nodeRelease)(HUIANODE) = nullptr;
    HRESULT(WINAPI* getPropertyValue)(HUIANODE, PROPERTYID, VARIANT*) = nullptr;
    HRESULT(WINAPI* navigate)(HUIANODE, NavigateDirection, UiaCondition*, UiaCacheRequest*, SAFEARRAY**, BSTR*) = nullptr;
    HRESULT(WINAPI* nodeFromVariant)(VARIANT*, HUIANODE*) = nullptr;
    HRESULT(WINAPI* getRuntimeId)(HUIANODE, SAFEARRAY**) = nullptr;

    FlatApi()
    {
        const HMODULE dll = LoadLibraryW(L"uiautomationcore.dll");
        get(dll, nodeFromHandle, "UiaNodeFromHandle");
        get(dll, nodeRelease, "UiaNodeRelease");
        get(dll, getPropertyValue, "UiaGetPropertyValue");
        get(dll, navigate, "UiaNavigate");
        get(dll, nodeFromVariant, "UiaHUiaNodeFromVariant");
        get(dll, getRuntimeId, "UiaGetRuntimeId");
    }
    template <typename F>
    static void get(HMODULE dll, F& f, const char* name)
    {
        f = dll ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name))) : nullptr;
    }
};

const FlatApi& api()
{
    static const FlatApi found;
    return found;
}

// A node of the flat API, released with it.
class Node {
public:
    explicit Node(HUIANODE node = nullptr) : node_(node) {}
    ~Node()
    {
        if (node_)
            api().nodeRelease(node_);
    }
    Node(Node&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    Node& operator=(Node&& other) noexcept
    {
        std::swap(node_, other.node_);
        return *this;
    }
    explicit operator bool() const { return node_ != nullptr; }

    VARIANT property(PROPERTYID id) const
    {
        VARIANT v;
        VariantInit(&v);
        api().getPropertyValue(node_, id, &v);
        return v;
    }
    std::string name() const
    {
        VARIANT v = property(UIA_NamePropertyId);
        const std::string out = v.vt == VT_BSTR ? utf8(v.bstrVal) : "(no name)";
        VariantClear(&v);
        return out;
    }
    LONG controlType() const
    {
        const VARIANT v = property(UIA_ControlTypePropertyId);
        return v.vt == VT_I4 ? v.lVal : -1;
    }
    bool hasKeyboardFocus() const
    {
        const VARIANT v = property(UIA_HasKeyboardFocusPropertyId);
        return v.vt == VT_BOOL && v.boolVal == VARIANT_TRUE;
    }
    std::vector<LONG> runtimeId() const
    {
        SAFEARRAY* id = nullptr;
        std::vector<LONG> out;
        if (FAILED(api().getRuntimeId(node_, &id)) || !id)
            return out;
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
        UiaCacheRequest request{&everything, 1, nullptr, 0, nullptr, 0, 1};
        SAFEARRAY* data = nullptr;
        BSTR tree = nullptr;
        const HRESULT hr = api().navigate(node_, direction, &everything, &request, &data, &tree);
        SysFreeString(tree);
        if (FAILED(hr) || !data)
            return Node();
        // The first column of the first row: the node found.
        LONG at[2] = {0, 0};
        VARIANT v;
        VariantInit(&v);
        SafeArrayGetElement(data, at, &v);
        HUIANODE node = nullptr;
        api().nodeFromVariant(&v, &node);
        return Node(node);
    }

private:
    HUIANODE node_;
};

Node nodeOf(HWND hwnd)
{
    HUIANODE node = nullptr;
    api().nodeFromHandle(hwnd, &node);
    return Node(node);
}

template <typename Interface>
Interface* pattern(IRawElementProviderSimple* element, PATTERNID id)
{
    IUnknown* provider = nullptr;
    if (FAILED(element->GetPatternProvider(id, &provider)) || !provider)
        return nullptr;
    Interface* out = nullptr;
    provider->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(&out));
    provider->Release();
    return out;
}

std::string nameOf(IRawElementProviderSimple* element)
{
    VARIANT v;
    VariantInit(&v);
    element->GetPropertyValue(UIA_NamePropertyId, &v);
    const std::string out = v.vt == VT_BSTR ? utf8(v.bstrVal) : "(no name)";
    VariantClear(&v);
    return out;
}

}  // namespace

class AutomationTest : public ClientFormTest {
protected:
    void SetUp() override
    {
        ClientFormTest::SetUp();
        ASSERT_TRUE(api().nodeFromHandle && api().navigate && api().getPropertyValue && api().nodeFromVariant &&
                    api().getRuntimeId && api().nodeRelease);
    }
    void clickCell(int col, int row)
    {
        const LPARAM at = MAKELPARAM(col * 10 + 5, row * 20 + 10);
        SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(grid(), WM_LBUTTONUP, 0, at);
        pump();
    }
};

// Through the flat API: a Table named Spielfeld whose children are
// DataItems named as the cells, row by row, with distinct runtime ids, and
// only the current cell having the keyboard focus.
TEST_F(AutomationTest, TheFlatApiWalksATableOfNamedDataItems)
{
    clickCell(1, 0);
    ASSERT_EQ(GetFocus(), grid());
    const Node root = nodeOf(grid());
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), "Spielfeld");
    EXPECT_EQ(root.controlType(), 50036);  // Table

    struct Expected {
        const char* name;
        bool focused;
    };
    const Expected cells[] = {{"Spalte 1, Zeile 1: schwarz", false},
                              {"Spalte 2, Zeile 1: rot", true},
                              {"Spalte 3, Zeile 1: schwarz", false},
                              {"Spalte 4, Zeile 1: schwarz", false}};
    std::vector<std::vector<LONG>> runtimeIds;
    Node cell = root.go(NavigateDirection_FirstChild);
    for (const Expected& expected : cells) {
        ASSERT_TRUE(cell) << expected.name;
        EXPECT_EQ(cell.name(), expected.name);
        EXPECT_EQ(cell.controlType(), 50029);  // DataItem
        EXPECT_EQ(cell.hasKeyboardFocus(), expected.focused) << expected.name;
        runtimeIds.push_back(cell.runtimeId());
        EXPECT_FALSE(runtimeIds.back().empty());
        cell = cell.go(NavigateDirection_NextSibling);
    }
    for (std::size_t i = 0; i < runtimeIds.size(); ++i)
        for (std::size_t j = i + 1; j < runtimeIds.size(); ++j)
            EXPECT_NE(runtimeIds[i], runtimeIds[j]) << i << " and " << j;

    const Node last = root.go(NavigateDirection_LastChild);
    ASSERT_TRUE(last);
    EXPECT_EQ(last.name(), "Spalte 80, Zeile 24: schwarz");
    EXPECT_FALSE(last.go(NavigateDirection_NextSibling));

    SetFocus(button(layout::btnNext));
    pump();
    EXPECT_FALSE(root.go(NavigateDirection_FirstChild).go(NavigateDirection_NextSibling).hasKeyboardFocus());
}

// The pattern providers, called as UI Automation would call them.
TEST_F(AutomationTest, ThePatternsAnswerForTheirCells)
{
    auto* root = new GridAutomation(form().Spielfeld);
    IGridProvider* table = pattern<IGridProvider>(root, UIA_GridPatternId);
    ASSERT_NE(table, nullptr);
    int rows = 0, columns = 0;
    table->get_RowCount(&rows);
    table->get_ColumnCount(&columns);
    EXPECT_EQ(rows, 24);
    EXPECT_EQ(columns, 80);
    ITableProvider* tableInfo = pattern<ITableProvider>(root, UIA_TablePatternId);
    ASSERT_NE(tableInfo, nullptr);
    uia::RowOrColumnMajor major = uia::RowOrColumnMajor_Indeterminate;
    tableInfo->get_RowOrColumnMajor(&major);
    EXPECT_EQ(major, uia::RowOrColumnMajor_RowMajor);
    tableInfo->Release();

    A[42][7] = 14;
    IRawElementProviderSimple* cell = nullptr;
    ASSERT_EQ(table->GetItem(6, 41, &cell), S_OK);
    EXPECT_EQ(nameOf(cell), "Spalte 42, Zeile 7: himmelblau");
    IRawElementProviderSimple* outside = nullptr;
    EXPECT_EQ(table->GetItem(24, 0, &outside), E_INVALIDARG);

    IGridItemProvider* item = pattern<IGridItemProvider>(cell, UIA_GridItemPatternId);
    ASSERT_NE(item, nullptr);
    int row = -1, column = -1;
    item->get_Row(&row);
    item->get_Column(&column);
    EXPECT_EQ(row, 6);
    EXPECT_EQ(column, 41);
    item->Release();
    ITableItemProvider* tableItem = pattern<ITableItemProvider>(cell, UIA_TableItemPatternId);
    EXPECT_NE(tableItem, nullptr);
    if (tableItem)
        tableItem->Release();

    // Selecting the cell chooses it as a click does: current, and marked.
    ISelectionItemProvider* selection = pattern<ISelectionItemProvider>(cell, UIA_SelectionItemPatternId);
    ASSERT_NE(selection, nullptr);
    BOOL selected = TRUE;
    selection->get_IsSelected(&selected);
    EXPECT_FALSE(selected);
    ASSERT_EQ(selection->Select(), S_OK);
    selection->get_IsSelected(&selected);
    EXPECT_TRUE(selected);
    EXPECT_EQ(form().Spielfeld.current(), (grid::Cell{41, 6}));
    EXPECT_EQ(nameOf(cell), "Spalte 42, Zeile 7: rot");

    // Once the grid has let go of it, an element answers with an error.
    root->disconnect();
    EXPECT_EQ(selection->get_IsSelected(&selected), HRESULT(0x80040201));  // UIA_E_ELEMENTNOTAVAILABLE
    EXPECT_EQ(table->get_RowCount(&rows), HRESULT(0x80040201));
    selection->Release();
    cell->Release();
    table->Release();
    root->Release();
}

namespace {

struct Raised {
    EVENTID event;
    std::string name;
};
std::vector<Raised> raised;

HRESULT WINAPI recordEvent(IRawElementProviderSimple* element, EVENTID event)
{
    raised.push_back({event, nameOf(element)});
    return S_OK;
}
BOOL WINAPI someoneListens() { return TRUE; }

// The grid's calls into UI Automation caught, with a client listening.
class CaughtEvents {
public:
    CaughtEvents() : saved_(uiaCore())
    {
        raised.clear();
        uiaCore().raiseAutomationEvent = recordEvent;
        uiaCore().clientsAreListening = someoneListens;
    }
    ~CaughtEvents() { uiaCore() = saved_; }
    CaughtEvents(const CaughtEvents&) = delete;
    CaughtEvents& operator=(const CaughtEvents&) = delete;

private:
    UiaCore saved_;
};

}  // namespace

// A move of the current cell with the grid focused hands the new cell's
// focus event to UI Automation; a move while a button has the focus does
// not.
TEST_F(AutomationTest, AMoveRaisesTheFocusChangedEventWhileTheGridHasTheFocus)
{
    clickCell(4, 2);
    // A client has asked for the grid's provider.
    const Node root = nodeOf(grid());
    ASSERT_TRUE(root);
    CaughtEvents caught;
    typeKey(VK_RIGHT);
    pump();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].event, 20005);  // UIA_AutomationFocusChangedEventId
    EXPECT_EQ(raised[0].name, "Spalte 6, Zeile 3: rot");

    SetFocus(button(layout::btnNext));
    pump();
    const POINT over = gridToScreen(45, 50);
    SendMessageW(hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(over.x, over.y));
    pump();
    EXPECT_EQ(form().Spielfeld.current(), (grid::Cell{5, 3}));
    EXPECT_EQ(raised.size(), 1u);
}
