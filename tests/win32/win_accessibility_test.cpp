// The field grid as a screen reader sees it through MSAA, in process: a
// table of 1920 named cells, the current one selected and focused, where
// each cell lies on screen, and the events that follow the current cell;
// and the buttons' description, the animation's state.
#include <oleacc.h>

#include <map>
#include <string>
#include <vector>

#include "buttonannotations.h"
#include "unittavrin.h"
#include "win_helpers.h"

using namespace tavrin;
using namespace wintest;

namespace {

constexpr LONG noChild = -1;  // the answer was VT_EMPTY

VARIANT child(LONG id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

LONG childId(int col, int row) { return row * 80 + col + 1; }

// The IAccessible a client gets for the grid's window.
struct Accessible {
    IAccessible* p = nullptr;
    explicit Accessible(HWND hwnd)
    {
        AccessibleObjectFromWindow(hwnd, DWORD(OBJID_CLIENT), __uuidof(IAccessible), reinterpret_cast<void**>(&p));
    }
    ~Accessible()
    {
        if (p)
            p->Release();
    }
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    std::string name(LONG id) const
    {
        BSTR text = nullptr;
        if (FAILED(p->get_accName(child(id), &text)))
            return "(failed)";
        std::string out = utf8(text);
        SysFreeString(text);
        return out;
    }
    LONG i4(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), LONG id) const
    {
        VARIANT v;
        VariantInit(&v);
        if (FAILED((p->*get)(child(id), &v)) || v.vt != VT_I4)
            return noChild;
        return v.lVal;
    }
    LONG role(LONG id) const { return i4(&IAccessible::get_accRole, id); }
    LONG state(LONG id) const { return i4(&IAccessible::get_accState, id); }
    LONG focus() const { return answer(&IAccessible::get_accFocus); }
    LONG selection() const { return answer(&IAccessible::get_accSelection); }
    LONG answer(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT*)) const
    {
        VARIANT v;
        VariantInit(&v);
        (p->*get)(&v);
        return v.vt == VT_I4 ? v.lVal : noChild;
    }
    LONG navigate(LONG from, LONG direction) const
    {
        VARIANT v;
        VariantInit(&v);
        p->accNavigate(direction, child(from), &v);
        return v.vt == VT_I4 ? v.lVal : noChild;
    }
    LONG hit(POINT screen) const
    {
        VARIANT v;
        VariantInit(&v);
        p->accHitTest(screen.x, screen.y, &v);
        return v.vt == VT_I4 ? v.lVal : noChild;
    }
    RECT location(LONG id) const
    {
        LONG x = 0, y = 0, w = 0, h = 0;
        p->accLocation(&x, &y, &w, &h, child(id));
        return {x, y, x + w, y + h};
    }
};

// WinEvents for the grid's client object, heard out of context as a
// screen reader in another process hears them (delivered through this
// thread's message queue).
struct Heard {
    DWORD event;
    LONG child;
    friend bool operator==(const Heard& a, const Heard& b) { return a.event == b.event && a.child == b.child; }
};
std::vector<Heard> heard;
HWND heardFrom = nullptr;

void CALLBACK onWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG childId, DWORD, DWORD)
{
    if (hwnd == heardFrom && object == OBJID_CLIENT)
        heard.push_back({event, childId});
}

class EventHook {
public:
    explicit EventHook(HWND from)
    {
        heard.clear();
        heardFrom = from;
        hook_ = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_NAMECHANGE, nullptr, onWinEvent,
                                GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    ~EventHook() { UnhookWinEvent(hook_); }
    EventHook(const EventHook&) = delete;
    EventHook& operator=(const EventHook&) = delete;
    bool installed() const { return hook_ != nullptr; }

private:
    HWINEVENTHOOK hook_;
};

void PrintTo(const Heard& h, std::ostream* os) { *os << "event 0x" << std::hex << h.event << std::dec << " child " << h.child; }

}  // namespace

class AccessibleTest : public ClientFormTest {
protected:
    void SetUp() override
    {
        ClientFormTest::SetUp();
        acc_ = std::make_unique<Accessible>(grid());
        ASSERT_NE(acc_->p, nullptr);
    }
    void TearDown() override
    {
        acc_.reset();
        FormTest::TearDown();
    }
    const Accessible& acc() const { return *acc_; }
    // A left click on the cell, as the mouse gives it.
    void clickCell(int col, int row)
    {
        const LPARAM at = MAKELPARAM(col * 10 + 5, row * 20 + 10);
        SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(grid(), WM_LBUTTONUP, 0, at);
        pump();
    }

private:
    std::unique_ptr<Accessible> acc_;
};

TEST_F(AccessibleTest, TheGridIsATableOf1920CellsInRowMajorOrder)
{
    EXPECT_EQ(acc().role(CHILDID_SELF), ROLE_SYSTEM_TABLE);
    EXPECT_EQ(acc().name(CHILDID_SELF), "Spielfeld");
    LONG count = 0;
    ASSERT_EQ(acc().p->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 1920);

    std::vector<VARIANT> children(1920);
    LONG obtained = 0;
    ASSERT_TRUE(SUCCEEDED(AccessibleChildren(acc().p, 0, 1920, children.data(), &obtained)));
    ASSERT_EQ(obtained, 1920);
    for (LONG i = 0; i < obtained; ++i) {
        ASSERT_EQ(children[std::size_t(i)].vt, VT_I4) << i;
        ASSERT_EQ(children[std::size_t(i)].lVal, i + 1);
        ASSERT_EQ(acc().role(i + 1), ROLE_SYSTEM_CELL) << i + 1;
    }
    // A cell is a simple element: no object of its own.
    IDispatch* cell = nullptr;
    EXPECT_EQ(acc().p->get_accChild(child(5), &cell), S_FALSE);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(acc().name(1921), "(failed)");
}

// The table tells what the field is and how it is used, as on Linux; the
// button bar beside it goes by its name.
TEST_F(AccessibleTest, TheTableDescribesTheFieldAndTheButtonBarIsNamed)
{
    BSTR text = nullptr;
    ASSERT_EQ(acc().p->get_accDescription(child(CHILDID_SELF), &text), S_OK);
    EXPECT_EQ(utf8(text), "80 × 24 Zellen in 16 Farben: Pfeiltasten, Bild auf und ab, Pos1 und Ende wählen eine "
                          "Zelle und markieren sie rot, die Buchstaben N, S, P, L und Z bedienen die Schaltflächen.");
    SysFreeString(text);
    Accessible panel(form().pnlBottom);
    ASSERT_NE(panel.p, nullptr);
    EXPECT_EQ(panel.name(CHILDID_SELF), "Schaltflächen");
}

// A cell's default action, "Markieren", marks it as a click does; the focus
// stays where it is. The table itself has none.
TEST_F(AccessibleTest, TheDefaultActionMarksTheCell)
{
    BSTR action = nullptr;
    ASSERT_EQ(acc().p->get_accDefaultAction(child(childId(12, 4)), &action), S_OK);
    EXPECT_EQ(utf8(action), "Markieren");
    SysFreeString(action);
    ASSERT_EQ(acc().p->accDoDefaultAction(child(childId(12, 4))), S_OK);
    EXPECT_EQ(form().Spielfeld.current(), (grid::Cell{12, 4}));
    EXPECT_EQ(stateAt(12, 4), 7);
    EXPECT_EQ(GetFocus(), button(layout::btnNext));
    EXPECT_EQ(acc().p->accDoDefaultAction(child(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
}

struct NameCase {
    int col, row, state;
    const char* name;
};

class CellNameTest : public AccessibleTest, public ::testing::WithParamInterface<NameCase> {};

// Each cell named as on Linux: column and row counted from 1, then the
// colour of its state in A as the field holds it now.
TEST_P(CellNameTest, NamesColumnRowAndColour)
{
    const NameCase& c = GetParam();
    A[c.col + 1][c.row + 1] = std::uint8_t(c.state);
    EXPECT_EQ(acc().name(childId(c.col, c.row)), c.name);
}

INSTANTIATE_TEST_SUITE_P(Cells, CellNameTest,
                         ::testing::Values(NameCase{0, 0, 12, "Spalte 1, Zeile 1: türkis"},
                                           NameCase{79, 0, 15, "Spalte 80, Zeile 1: creme"},
                                           NameCase{0, 23, 2, "Spalte 1, Zeile 24: grün"},
                                           NameCase{79, 23, 0, "Spalte 80, Zeile 24: schwarz"},
                                           NameCase{41, 6, 14, "Spalte 42, Zeile 7: himmelblau"}));

TEST_F(AccessibleTest, NamesFollowMarksAndSteps)
{
    clickCell(5, 3);
    EXPECT_EQ(acc().name(childId(5, 3)), "Spalte 6, Zeile 4: rot");
    // A uniform field steps to all 0.
    fillA(5);
    EXPECT_EQ(acc().name(childId(3, 2)), "Spalte 4, Zeile 3: violett");
    click(layout::btnNext);
    EXPECT_EQ(acc().name(childId(3, 2)), "Spalte 4, Zeile 3: schwarz");
}

// Only the current cell is selected; it is focused only while the grid
// has the focus.
TEST_F(AccessibleTest, TheCurrentCellIsSelectedAndFocusedWithTheGrid)
{
    const auto cellsWith = [this](LONG flag) {
        std::vector<LONG> ids;
        for (LONG id = 1; id <= 1920; ++id) {
            const LONG state = acc().state(id);
            EXPECT_TRUE(state & STATE_SYSTEM_SELECTABLE) << id;
            EXPECT_TRUE(state & STATE_SYSTEM_FOCUSABLE) << id;
            if (state & flag)
                ids.push_back(id);
        }
        return ids;
    };
    clickCell(10, 5);
    ASSERT_EQ(GetFocus(), grid());
    const std::vector<LONG> current{childId(10, 5)};
    EXPECT_EQ(cellsWith(STATE_SYSTEM_SELECTED), current);
    EXPECT_EQ(cellsWith(STATE_SYSTEM_FOCUSED), current);
    EXPECT_EQ(acc().focus(), childId(10, 5));
    EXPECT_EQ(acc().selection(), childId(10, 5));
    EXPECT_TRUE(acc().state(CHILDID_SELF) & STATE_SYSTEM_FOCUSED);

    SetFocus(button(layout::btnStart));
    pump();
    EXPECT_EQ(cellsWith(STATE_SYSTEM_SELECTED), current);
    EXPECT_EQ(cellsWith(STATE_SYSTEM_FOCUSED), std::vector<LONG>{});
    EXPECT_EQ(acc().focus(), noChild);
    EXPECT_EQ(acc().selection(), childId(10, 5));
    EXPECT_FALSE(acc().state(CHILDID_SELF) & STATE_SYSTEM_FOCUSED);
}

struct NavigateCase {
    LONG from, direction, to;
};

class NavigateTest : public AccessibleTest, public ::testing::WithParamInterface<NavigateCase> {};

// Row by row, never wrapping at an edge, in the field's geometry.
TEST_P(NavigateTest, GoesToTheNeighbour)
{
    const NavigateCase& c = GetParam();
    EXPECT_EQ(acc().navigate(c.from, c.direction), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, NavigateTest,
    ::testing::Values(NavigateCase{CHILDID_SELF, NAVDIR_FIRSTCHILD, 1}, NavigateCase{CHILDID_SELF, NAVDIR_LASTCHILD, 1920},
                      NavigateCase{1, NAVDIR_RIGHT, 2}, NavigateCase{1, NAVDIR_DOWN, 81},
                      NavigateCase{1, NAVDIR_LEFT, noChild}, NavigateCase{1, NAVDIR_UP, noChild},
                      NavigateCase{1, NAVDIR_PREVIOUS, noChild}, NavigateCase{80, NAVDIR_RIGHT, noChild},
                      NavigateCase{80, NAVDIR_NEXT, 81}, NavigateCase{81, NAVDIR_PREVIOUS, 80},
                      NavigateCase{1000, NAVDIR_UP, 920}, NavigateCase{1000, NAVDIR_LEFT, 999},
                      NavigateCase{1920, NAVDIR_DOWN, noChild}, NavigateCase{1920, NAVDIR_NEXT, noChild},
                      NavigateCase{1920, NAVDIR_UP, 1840}, NavigateCase{1, NAVDIR_FIRSTCHILD, noChild}));

struct PlaceCase {
    int col, row;
};

class PlaceTest : public AccessibleTest, public ::testing::WithParamInterface<PlaceCase> {};

// A cell's location is its 10 x 20 rectangle on screen, and every pixel of
// it, corners included, hits that cell.
TEST_P(PlaceTest, LocationAndHitTestAgreeWithTheCell)
{
    const PlaceCase& c = GetParam();
    const POINT topLeft = gridToScreen(c.col * 10, c.row * 20);
    const RECT r = acc().location(childId(c.col, c.row));
    EXPECT_EQ(r.left, topLeft.x);
    EXPECT_EQ(r.top, topLeft.y);
    EXPECT_EQ(r.right - r.left, 10);
    EXPECT_EQ(r.bottom - r.top, 20);
    for (const POINT p : {POINT{0, 0}, POINT{9, 19}, POINT{5, 10}, POINT{9, 0}})
        EXPECT_EQ(acc().hit({topLeft.x + p.x, topLeft.y + p.y}), childId(c.col, c.row)) << p.x << ", " << p.y;
}

INSTANTIATE_TEST_SUITE_P(Cells, PlaceTest,
                         ::testing::Values(PlaceCase{0, 0}, PlaceCase{79, 23}, PlaceCase{41, 6}, PlaceCase{79, 0}));

TEST_F(AccessibleTest, TheStripsAreTheTablesAndOutsideIsNothing)
{
    const RECT r = acc().location(CHILDID_SELF);
    const POINT origin = gridToScreen(0, 0);
    EXPECT_EQ(r.left, origin.x);
    EXPECT_EQ(r.top, origin.y);
    EXPECT_EQ(r.right - r.left, 805);
    EXPECT_EQ(r.bottom - r.top, 484);
    EXPECT_EQ(acc().hit(gridToScreen(803, 200)), CHILDID_SELF);  // right strip
    EXPECT_EQ(acc().hit(gridToScreen(300, 482)), CHILDID_SELF);  // bottom strip
    EXPECT_EQ(acc().hit(gridToScreen(300, 600)), noChild);       // the panel
}

// accSelect with TAKESELECTION chooses a cell as a click does: the cell is
// marked and made current; the grid takes the focus only when asked to.
TEST_F(AccessibleTest, SelectChoosesTheCellAsAClickDoes)
{
    ASSERT_EQ(acc().p->accSelect(SELFLAG_TAKESELECTION, child(childId(20, 10))), S_OK);
    EXPECT_EQ(form().Spielfeld.current(), (grid::Cell{20, 10}));
    EXPECT_EQ(stateAt(20, 10), 7);
    EXPECT_EQ(GetFocus(), button(layout::btnNext));

    ASSERT_EQ(acc().p->accSelect(SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION, child(childId(21, 10))), S_OK);
    EXPECT_EQ(form().Spielfeld.current(), (grid::Cell{21, 10}));
    EXPECT_EQ(stateAt(21, 10), 7);
    EXPECT_EQ(GetFocus(), grid());

    // Taking the focus alone, as a reader following its review cursor does,
    // gives the grid the focus and marks nothing: the current cell stays.
    SetFocus(button(layout::btnNext));
    pump();
    ASSERT_EQ(acc().p->accSelect(SELFLAG_TAKEFOCUS, child(childId(40, 12))), S_OK);
    EXPECT_EQ(GetFocus(), grid());
    EXPECT_EQ(stateAt(40, 12), 0);
    EXPECT_EQ(form().Spielfeld.current(), (grid::Cell{21, 10}));

    // One current cell is the whole selection.
    for (const LONG flags : {SELFLAG_ADDSELECTION, SELFLAG_REMOVESELECTION, SELFLAG_EXTENDSELECTION})
        EXPECT_EQ(acc().p->accSelect(flags, child(childId(3, 3))), E_INVALIDARG) << flags;
    EXPECT_EQ(form().Spielfeld.current(), (grid::Cell{21, 10}));
}

struct MoveCase {
    const char* how;
    bool gridFocused;  // the grid has the focus when the move comes
    grid::Cell to;
};

class MoveEventTest : public AccessibleTest, public ::testing::WithParamInterface<MoveCase> {};

// Each move of the current cell raises SELECTION for the new cell, and
// FOCUS for it only while the grid has the focus; never a name change.
TEST_P(MoveEventTest, RaisesSelectionAndFocusForTheNewCell)
{
    const MoveCase& c = GetParam();
    clickCell(4, 2);
    if (!c.gridFocused)
        SetFocus(button(layout::btnNext));
    pump();
    EventHook hook(grid());
    ASSERT_TRUE(hook.installed());
    const std::string how = c.how;
    if (how == "Right") {
        typeKey(VK_RIGHT);
    } else if (how == "PageDown") {
        typeKey(VK_NEXT);
    } else if (how == "click") {
        clickCell(c.to.col, c.to.row);
    } else if (how == "wheel") {
        const POINT over = gridToScreen(45, 50);
        SendMessageW(hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(over.x, over.y));
    }
    const LONG to = childId(c.to.col, c.to.row);
    std::vector<Heard> expected{{EVENT_OBJECT_SELECTION, to}};
    if (c.gridFocused)
        expected.push_back({EVENT_OBJECT_FOCUS, to});
    EXPECT_TRUE(pumpUntil(form(), [&] { return heard.size() >= expected.size(); }));
    // A step with a changing field after the move: no event for it.
    fillA(5);
    click(layout::btnNext);
    pumpUntil(form(), [] { return false; }, 200);
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(form().Spielfeld.current(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveEventTest,
                         ::testing::Values(MoveCase{"Right", true, {5, 2}}, MoveCase{"PageDown", true, {4, 23}},
                                           MoveCase{"click", true, {30, 7}}, MoveCase{"wheel", true, {4, 3}},
                                           MoveCase{"wheel", false, {4, 3}}));

// Gaining the focus tells the reader the current cell.
TEST_F(AccessibleTest, FocusingTheGridFocusesItsCurrentCell)
{
    clickCell(8, 1);
    SetFocus(button(layout::btnNext));
    pump();
    EventHook hook(grid());
    SetFocus(grid());
    EXPECT_TRUE(pumpUntil(form(), [] {
        for (const Heard& h : heard)
            if (h == Heard{EVENT_OBJECT_FOCUS, childId(8, 1)})
                return true;
        return false;
    }));
}

// WM_GETOBJECT takes the object id as a 32-bit LONG, however it was
// widened to LPARAM.
TEST_F(AccessibleTest, TheObjectIdIsReadAsALong)
{
    for (const LPARAM id : {LPARAM(LONG(OBJID_CLIENT)), LPARAM(DWORD(OBJID_CLIENT))}) {
        const LRESULT result = SendMessageW(grid(), WM_GETOBJECT, 0, id);
        ASSERT_GT(result, 0) << std::hex << id;
        IAccessible* object = nullptr;
        ASSERT_EQ(ObjectFromLresult(result, __uuidof(IAccessible), 0, reinterpret_cast<void**>(&object)), S_OK);
        object->Release();
    }
}

// Tests that close their window.
class AccessibleLifetimeTest : public NewFormTest {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        NewFormTest::SetUp();
    }
    void TearDown() override
    {
        NewFormTest::TearDown();
        CoUninitialize();
    }
};

// A client that still holds the object after the window has gone gets
// errors, at once.
TEST_F(AccessibleLifetimeTest, CallsFailOnceTheWindowIsGone)
{
    Accessible acc(grid());
    ASSERT_NE(acc.p, nullptr);
    EXPECT_EQ(acc.name(1), "Spalte 1, Zeile 1: rot");
    SendMessageW(hwnd(), WM_CLOSE, 0, 0);
    pump();
    ASSERT_EQ(form().handle(), nullptr);
    LONG count = 0;
    EXPECT_TRUE(FAILED(acc.p->get_accChildCount(&count)));
    EXPECT_EQ(acc.name(1), "(failed)");
    EXPECT_EQ(acc.role(CHILDID_SELF), noChild);
    EXPECT_TRUE(FAILED(acc.p->accSelect(SELFLAG_TAKESELECTION, child(2))));
}

// ---- the buttons' description: the animation's state

namespace {

// Wine 8's oleacc makes the annotation services object but answers
// SetHwndPropStr with E_NOTIMPL, and its buttons' description is empty; so
// the window gets this stand-in, which keeps the annotations as oleacc
// would, and the test reads what a client would be given.
class AnnotationStore final : public IAccPropServices {
public:
    // {6e26e776-04f0-495d-80e4-3330352e3169}, {4d48dfe4-bd3f-491f-a648-492d6f20c588}
    static constexpr IID servicesId{0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
    static constexpr GUID descriptionId{0x4d48dfe4, 0xbd3f, 0x491f, {0xa6, 0x48, 0x49, 0x2d, 0x6f, 0x20, 0xc5, 0x88}};

    std::map<HWND, std::string> descriptions;
    int writes = 0;
    int strayCalls = 0;  // another property, object or child than the description of the button itself
    LONG references = 0;

    std::string description(HWND hwnd) const
    {
        const auto found = descriptions.find(hwnd);
        return found == descriptions.end() ? "(none)" : found->second;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        *object = nullptr;
        if (riid != servicesId && riid != IID{0, 0, 0, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}})
            return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++references); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(--references); }

    HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND hwnd, DWORD object, DWORD child, MSAAPROPID property,
                                             LPCWSTR text) override
    {
        if (!ofTheButton(object, child, property))
            return E_INVALIDARG;
        descriptions[hwnd] = utf8(text);
        ++writes;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ClearHwndProps(HWND hwnd, DWORD object, DWORD child, const MSAAPROPID* properties,
                                             int count) override
    {
        for (int i = 0; i < count; ++i)
            if (ofTheButton(object, child, properties[i]))
                descriptions.erase(hwnd);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override { return stray(); }
    HRESULT STDMETHODCALLTYPE SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                            AnnoScope) override
    {
        return stray();
    }
    HRESULT STDMETHODCALLTYPE ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override { return stray(); }
    HRESULT STDMETHODCALLTYPE SetHwndProp(HWND, DWORD, DWORD, MSAAPROPID, VARIANT) override { return stray(); }
    HRESULT STDMETHODCALLTYPE SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                                AnnoScope) override
    {
        return stray();
    }
    HRESULT STDMETHODCALLTYPE ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override
    {
        return stray();
    }
    HRESULT STDMETHODCALLTYPE DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override
    {
        return stray();
    }
    HRESULT STDMETHODCALLTYPE SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return stray(); }
    HRESULT STDMETHODCALLTYPE SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return stray(); }
    HRESULT STDMETHODCALLTYPE SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                                 AnnoScope) override
    {
        return stray();
    }
    HRESULT STDMETHODCALLTYPE ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override { return stray(); }
    HRESULT STDMETHODCALLTYPE ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override { return stray(); }
    HRESULT STDMETHODCALLTYPE DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override
    {
        return stray();
    }

private:
    bool ofTheButton(DWORD object, DWORD child, const MSAAPROPID& property)
    {
        const bool ok = LONG(object) == OBJID_CLIENT && child == CHILDID_SELF && property == descriptionId;
        strayCalls += ok ? 0 : 1;
        return ok;
    }
    HRESULT stray()
    {
        ++strayCalls;
        return E_NOTIMPL;
    }
};

AnnotationStore* store = nullptr;

IAccPropServices* storeAsServices()
{
    store->AddRef();
    return store;
}
IAccPropServices* noServices() { return nullptr; }

}  // namespace

// A window made with the annotation services the test gives it.
class ButtonDescriptionTest : public NewFormTest {
protected:
    void SetUp() override
    {
        store = &store_;
        saved_ = win32::accPropServicesMaker();
        win32::accPropServicesMaker() = storeAsServices;
        NewFormTest::SetUp();
        SetFocus(button(layout::btnNext));
    }
    void TearDown() override
    {
        NewFormTest::TearDown();
        win32::accPropServicesMaker() = saved_;
        store = nullptr;
    }
    // Every button's description, "(mixed)" when they differ.
    static std::string described()
    {
        const std::string first = store->description(button(0));
        for (int i = 1; i < layout::buttonCount; ++i)
            if (store->description(button(i)) != first)
                return "(mixed)";
        return first;
    }
    static void letter(UINT key)
    {
        typeKey(key);
        pump();
    }

    AnnotationStore store_;
    win32::MakeAccPropServices saved_ = nullptr;
};

// All five buttons say whether the animation runs, from the start and after
// every command (a click or an access letter); a command that leaves the
// state as it was writes nothing, nor do the animation's ticks; closing the
// window takes the descriptions away and lets the services object go.
TEST_F(ButtonDescriptionTest, TheButtonsDescribeTheAnimationAfterEveryCommand)
{
    EXPECT_EQ(described(), "Animation läuft");
    EXPECT_EQ(store_.writes, layout::buttonCount);

    click(layout::btnStopp);
    pump();
    EXPECT_EQ(described(), "Animation angehalten");
    letter('S');
    EXPECT_EQ(described(), "Animation läuft");
    letter('P');
    EXPECT_EQ(described(), "Animation angehalten");
    click(layout::btnStart);
    pump();
    EXPECT_EQ(described(), "Animation läuft");
    EXPECT_EQ(store_.writes, 5 * layout::buttonCount);

    // Running: the other commands and the ticks change nothing.
    letter('N');
    letter('Z');
    letter('L');
    click(layout::btnStart);
    pumpUntil(form(), [] { return false; }, 200);
    EXPECT_EQ(described(), "Animation läuft");
    EXPECT_EQ(store_.writes, 5 * layout::buttonCount);
    EXPECT_EQ(store_.strayCalls, 0);

    closeForm(form_);
    EXPECT_TRUE(store_.descriptions.empty());
    EXPECT_EQ(store_.references, 0);
}

// Without oleacc's services the buttons have no description, and the
// program goes on as ever.
TEST_F(ButtonDescriptionTest, WithoutTheServicesTheCommandsStillWork)
{
    closeForm(form_);
    win32::accPropServicesMaker() = noServices;
    form_ = showNewForm();
    SetFocus(button(layout::btnNext));
    click(layout::btnStopp);
    pump();
    EXPECT_FALSE(form().animationRunning());
    letter('S');
    EXPECT_TRUE(form().animationRunning());
    EXPECT_TRUE(store_.descriptions.empty());
    EXPECT_EQ(store_.references, 0);
}
