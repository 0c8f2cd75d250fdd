// The field grid as a UI Automation client sees it, in process, as far as
// Wine 8 goes: it has no COM client (CUIAutomation), asks no pattern
// provider, answers no bounding rectangle and delivers no event. So the
// tree is walked with the flat API that Wine has, patterns and rectangles
// are asked of the providers themselves (through the interfaces as the
// documentation declares them), and events are caught where the grid hands
// them to UI Automation.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "readerobjects.h"
#include "uia_client.h"
#include "uiagrid.h"
#include "unittavrin.h"
#include "win_helpers.h"

using namespace tavrin;
using namespace tavrin::win32;
using namespace wintest;
using namespace uiaclient;

namespace {

constexpr LONG dataItem = 50029;
constexpr LONG table = 50036;
constexpr HRESULT elementNotAvailable = HRESULT(0x80040201);  // UIA_E_ELEMENTNOTAVAILABLE

std::string cellName(int col, int row, const char* colour)
{
    return "Spalte " + std::to_string(col + 1) + ", Zeile " + std::to_string(row + 1) + ": " + colour;
}

template <typename Interface>
void release(Interface*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

}  // namespace

class AutomationTest : public ClientFormTest {
protected:
    void SetUp() override
    {
        ClientFormTest::SetUp();
        ASSERT_TRUE(api().complete());
    }
    void clickCell(int col, int row)
    {
        const LPARAM at = MAKELPARAM(col * 10 + 5, row * 20 + 10);
        SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(grid(), WM_LBUTTONUP, 0, at);
        pump();
    }
    // The grid's own root provider, as UI Automation gets it.
    static UiaGrid* root() { return form().Spielfeld.readers().automationRoot(grid()); }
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
    EXPECT_EQ(root.controlType(), table);

    struct Expected {
        const char* name;
        bool focused;
    };
    const Expected cells[] = {{"Spalte 1, Zeile 1: schwarz", false},
                              {"Spalte 2, Zeile 1: rot", true},
                              {"Spalte 3, Zeile 1: schwarz", false},
                              {"Spalte 4, Zeile 1: schwarz", false}};
    Node cell = root.go(NavigateDirection_FirstChild);
    for (const Expected& expected : cells) {
        ASSERT_TRUE(cell) << expected.name;
        EXPECT_EQ(cell.name(), expected.name);
        EXPECT_EQ(cell.controlType(), dataItem);
        EXPECT_EQ(cell.hasKeyboardFocus(), expected.focused) << expected.name;
        cell = cell.go(NavigateDirection_NextSibling);
    }
    const Node last = root.go(NavigateDirection_LastChild);
    ASSERT_TRUE(last);
    EXPECT_EQ(last.name(), "Spalte 80, Zeile 24: schwarz");
    EXPECT_FALSE(last.go(NavigateDirection_NextSibling));

    SetFocus(button(layout::btnNext));
    pump();
    EXPECT_FALSE(root.go(NavigateDirection_FirstChild).go(NavigateDirection_NextSibling).hasKeyboardFocus());
}

// The whole tree, cell after cell: 1920 children in reading order, each
// with a runtime id of its own, siblings that lead back where they came
// from across every row's end, and each one's parent the table.
TEST_F(AutomationTest, TheWholeTreeWalksBothWaysWithDistinctIds)
{
    const Node root = nodeOf(grid());
    ASSERT_TRUE(root);
    const std::vector<LONG> rootId = root.runtimeId();
    ASSERT_FALSE(rootId.empty());

    std::set<std::vector<LONG>> ids{rootId};
    int count = 0;
    std::vector<LONG> previousId;
    for (Node cell = root.go(NavigateDirection_FirstChild); cell; cell = cell.go(NavigateDirection_NextSibling)) {
        ASSERT_LT(count, 1920) << "more children than cells";
        const int col = count % 80, row = count / 80;
        const std::vector<LONG> id = cell.runtimeId();
        ASSERT_FALSE(id.empty()) << col << ", " << row;
        EXPECT_TRUE(ids.insert(id).second) << "runtime id of cell " << col << ", " << row << " seen before";
        EXPECT_EQ(cell.name(), cellName(col, row, "schwarz"));
        const Node back = cell.go(NavigateDirection_PreviousSibling);
        if (count == 0)
            EXPECT_FALSE(back) << "before the first cell";
        else
            EXPECT_EQ(back.runtimeId(), previousId) << "previous of " << col << ", " << row;
        EXPECT_EQ(cell.go(NavigateDirection_Parent).runtimeId(), rootId) << col << ", " << row;
        EXPECT_FALSE(cell.go(NavigateDirection_FirstChild)) << col << ", " << row;
        previousId = id;
        ++count;
    }
    EXPECT_EQ(count, 1920);
    EXPECT_EQ(ids.size(), 1921u);
}

// The rules a UI Automation checker applies to every element (names
// present, unique among siblings and without the control type in them,
// enabled, a control and content element, focusable elements reachable
// from the root, a known control type), through the flat API. Rectangles
// inside the parent: see BoundingRectanglesAreThePixelsOnScreen.
TEST_F(AutomationTest, EveryElementPassesTheCheckersRules)
{
    const Node root = nodeOf(grid());
    ASSERT_TRUE(root);
    const auto check = [](const Node& element, const std::string& what, LONG controlType) {
        const std::string name = element.name();
        EXPECT_NE(name, "(no text)") << what;
        EXPECT_EQ(name.find_first_not_of(' '), 0u) << what << ": '" << name << "'";
        for (const char* type : {"Tabelle", "table", "Datenelement", "data item"})
            EXPECT_EQ(name.find(type), std::string::npos) << what << ": '" << name << "'";
        EXPECT_EQ(element.flag(UIA_IsEnabledPropertyId), "true") << what;
        EXPECT_EQ(element.flag(UIA_IsControlElementPropertyId), "true") << what;
        EXPECT_EQ(element.flag(UIA_IsContentElementPropertyId), "true") << what;
        EXPECT_EQ(element.flag(UIA_IsKeyboardFocusablePropertyId), "true") << what;
        EXPECT_EQ(element.controlType(), controlType) << what;
    };
    check(root, "the table", table);
    // As Win32 controls give them: the window's class, Win32's framework.
    EXPECT_EQ(root.text(UIA_ClassNamePropertyId), "tavrin.TDrawGrid");
    EXPECT_EQ(root.text(UIA_FrameworkIdPropertyId), "Win32");
    EXPECT_EQ(root.text(UIA_HelpTextPropertyId),
              "80 × 24 Zellen in 16 Farben: Pfeiltasten, Bild auf und ab, Pos1 und Ende wählen eine Zelle und "
              "markieren sie rot, die Buchstaben N, S, P, L und Z bedienen die Schaltflächen.");
    int reached = 0;
    std::set<std::string> names;
    for (Node cell = root.go(NavigateDirection_FirstChild); cell; cell = cell.go(NavigateDirection_NextSibling)) {
        check(cell, "cell " + std::to_string(reached), dataItem);
        EXPECT_EQ(cell.text(UIA_FrameworkIdPropertyId), "Win32") << reached;
        names.insert(cell.name());
        ++reached;
    }
    EXPECT_EQ(reached, 1920);  // every focusable cell reachable from the root
    EXPECT_EQ(names.size(), 1920u);
}

// Each cell's rectangle, asked of its provider, is where its pixels are on
// the screen, also after the window has moved; it lies inside the table's.
TEST_F(AutomationTest, BoundingRectanglesAreThePixelsOnScreen)
{
    RECT frame;
    GetWindowRect(hwnd(), &frame);
    SetWindowPos(hwnd(), nullptr, frame.left + 37, frame.top + 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    pump();
    POINT origin{0, 0};
    ClientToScreen(grid(), &origin);

    IRawElementProviderFragment* table = nullptr;
    UiaGrid* grid = root();
    grid->QueryInterface(__uuidof(IRawElementProviderFragment), reinterpret_cast<void**>(&table));
    grid->Release();
    ASSERT_NE(table, nullptr);
    UiaRect whole{};
    ASSERT_EQ(table->get_BoundingRectangle(&whole), S_OK);
    EXPECT_EQ(whole.left, origin.x);
    EXPECT_EQ(whole.top, origin.y);
    EXPECT_EQ(whole.width, 805);
    EXPECT_EQ(whole.height, 484);

    IRawElementProviderFragment* cell = nullptr;
    ASSERT_EQ(table->Navigate(NavigateDirection_FirstChild, &cell), S_OK);
    for (int index = 0; index < 1920 && cell; ++index) {
        const int col = index % 80, row = index / 80;
        UiaRect r{};
        ASSERT_EQ(cell->get_BoundingRectangle(&r), S_OK) << index;
        EXPECT_EQ(r.left, origin.x + col * 10) << col << ", " << row;
        EXPECT_EQ(r.top, origin.y + row * 20) << col << ", " << row;
        EXPECT_EQ(r.width, 10) << col << ", " << row;
        EXPECT_EQ(r.height, 20) << col << ", " << row;
        EXPECT_TRUE(r.left >= whole.left && r.top >= whole.top && r.left + r.width <= whole.left + whole.width &&
                    r.top + r.height <= whole.top + whole.height)
            << "outside the table: " << col << ", " << row;
        IRawElementProviderFragment* next = nullptr;
        cell->Navigate(NavigateDirection_NextSibling, &next);
        cell->Release();
        cell = next;
    }
    release(cell);

    // A marked cell: its red is on the screen inside its rectangle.
    clickCell(33, 9);
    pump();
    IRawElementProviderSimple* marked = nullptr;
    auto* cells = pattern<documented::IGridProvider>(static_cast<IRawElementProviderSimple*>(root()));
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->GetItem(9, 33, &marked), S_OK);
    IRawElementProviderFragment* markedFragment = nullptr;
    marked->QueryInterface(__uuidof(IRawElementProviderFragment), reinterpret_cast<void**>(&markedFragment));
    ASSERT_NE(markedFragment, nullptr);
    UiaRect r{};
    markedFragment->get_BoundingRectangle(&r);
    const Picture screen = screenOf(wintest::FormTest::grid());
    const int x = int(r.left) - origin.x + 5, y = int(r.top) - origin.y + 10;
    EXPECT_EQ(screen.at(x, y), stateColour(7)) << "the middle of the marked cell's rectangle";
    EXPECT_NE(screen.at(x + 10, y), stateColour(7)) << "the middle of its right neighbour";
    release(markedFragment);
    release(marked);
    release(cells);
    table->Release();
    SetWindowPos(hwnd(), nullptr, frame.left, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    pump();
}

// The pattern providers, called as UI Automation calls them.
TEST_F(AutomationTest, ThePatternsAnswerForTheirCells)
{
    // A root of its own over the same grid, let go of at the end.
    auto* own = new UiaGrid(form().Spielfeld.readers().reader(), grid());
    auto* root = static_cast<IRawElementProviderSimple*>(own);
    auto* table = pattern<documented::IGridProvider>(root);
    ASSERT_NE(table, nullptr);
    int rows = 0, columns = 0;
    table->get_RowCount(&rows);
    table->get_ColumnCount(&columns);
    EXPECT_EQ(rows, 24);
    EXPECT_EQ(columns, 80);
    auto* tableInfo = pattern<documented::ITableProvider>(root);
    ASSERT_NE(tableInfo, nullptr);
    int major = -1;
    tableInfo->get_RowOrColumnMajor(&major);
    EXPECT_EQ(major, documented::rowMajor);
    release(tableInfo);
    auto* selection = pattern<documented::ISelectionProvider>(root);
    ASSERT_NE(selection, nullptr);
    BOOL flag = TRUE;
    selection->get_CanSelectMultiple(&flag);
    EXPECT_FALSE(flag);
    selection->get_IsSelectionRequired(&flag);
    EXPECT_TRUE(flag);
    release(selection);

    A[42][7] = 14;
    IRawElementProviderSimple* cell = nullptr;
    ASSERT_EQ(table->GetItem(6, 41, &cell), S_OK);
    EXPECT_EQ(nameOf(cell), "Spalte 42, Zeile 7: himmelblau");
    // A place outside the table is no cell: one past the last column is
    // not the next row's first cell.
    const struct {
        int row, column;
    } outsides[] = {{0, 80}, {23, 80}, {24, 0}, {-1, 0}, {0, -1}};
    for (const auto& place : outsides) {
        IRawElementProviderSimple* outside = nullptr;
        EXPECT_EQ(table->GetItem(place.row, place.column, &outside), E_INVALIDARG)
            << "row " << place.row << ", column " << place.column << ": " << (outside ? nameOf(outside) : "no cell");
        EXPECT_EQ(outside, nullptr);
        release(outside);
    }

    auto* item = pattern<documented::IGridItemProvider>(cell);
    ASSERT_NE(item, nullptr);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    item->get_Row(&row);
    item->get_Column(&column);
    item->get_RowSpan(&rowSpan);
    item->get_ColumnSpan(&columnSpan);
    EXPECT_EQ(row, 6);
    EXPECT_EQ(column, 41);
    EXPECT_EQ(rowSpan, 1);
    EXPECT_EQ(columnSpan, 1);
    IRawElementProviderSimple* container = nullptr;
    item->get_ContainingGrid(&container);
    EXPECT_EQ(container, root);
    release(container);
    release(item);
    auto* tableItem = pattern<documented::ITableItemProvider>(cell);
    EXPECT_NE(tableItem, nullptr);
    release(tableItem);

    // Selecting the cell marks it, as a click does; the focus stays.
    auto* choose = pattern<documented::ISelectionItemProvider>(cell);
    ASSERT_NE(choose, nullptr);
    BOOL selected = TRUE;
    choose->get_IsSelected(&selected);
    EXPECT_FALSE(selected);
    ASSERT_EQ(choose->Select(), S_OK);
    choose->get_IsSelected(&selected);
    EXPECT_TRUE(selected);
    EXPECT_EQ(form().Spielfeld.current(), (grid::Cell{41, 6}));
    EXPECT_EQ(nameOf(cell), "Spalte 42, Zeile 7: rot");
    EXPECT_EQ(GetFocus(), button(layout::btnNext));

    // Its default action does the same for another cell.
    IRawElementProviderSimple* other = nullptr;
    ASSERT_EQ(table->GetItem(20, 3, &other), S_OK);
    auto* invoke = pattern<documented::IInvokeProvider>(other);
    ASSERT_NE(invoke, nullptr);
    ASSERT_EQ(invoke->Invoke(), S_OK);
    EXPECT_EQ(form().Spielfeld.current(), (grid::Cell{3, 20}));
    EXPECT_EQ(stateAt(3, 20), 7);
    EXPECT_EQ(GetFocus(), button(layout::btnNext));
    release(invoke);
    release(other);

    // Once the grid has let go of it, an element answers with an error.
    own->disconnect();
    EXPECT_EQ(choose->get_IsSelected(&selected), elementNotAvailable);
    EXPECT_EQ(table->get_RowCount(&rows), elementNotAvailable);
    release(choose);
    release(cell);
    release(table);
    root->Release();
}

// A reader that moves the focus to follow its review cursor gives the grid
// the focus and changes nothing: no cell marked, the current one stays.
TEST_F(AutomationTest, SetFocusOnACellMarksNothing)
{
    clickCell(2, 2);
    SetFocus(button(layout::btnNext));
    pump();
    auto* cells = pattern<documented::IGridProvider>(static_cast<IRawElementProviderSimple*>(root()));
    ASSERT_NE(cells, nullptr);
    IRawElementProviderSimple* cell = nullptr;
    ASSERT_EQ(cells->GetItem(5, 50, &cell), S_OK);
    IRawElementProviderFragment* fragment = nullptr;
    cell->QueryInterface(__uuidof(IRawElementProviderFragment), reinterpret_cast<void**>(&fragment));
    ASSERT_NE(fragment, nullptr);
    ASSERT_EQ(fragment->SetFocus(), S_OK);
    pump();
    EXPECT_EQ(GetFocus(), grid());
    EXPECT_EQ(stateAt(50, 5), 0);
    EXPECT_EQ(form().Spielfeld.current(), (grid::Cell{2, 2}));
    release(fragment);
    release(cell);
    release(cells);
}

namespace {

struct Raised {
    EVENTID event;
    std::string name;
    friend bool operator==(const Raised& a, const Raised& b) { return a.event == b.event && a.name == b.name; }
};
void PrintTo(const Raised& r, std::ostream* os) { *os << "event " << r.event << " for " << r.name; }
std::vector<Raised> raised;

HRESULT WINAPI recordEvent(IRawElementProviderSimple* element, EVENTID event)
{
    raised.push_back({event, nameOf(element)});
    return S_OK;
}

struct Notified {
    std::string from;
    int kind;
    int processing;
    std::string text;
    std::string activity;
    friend bool operator==(const Notified& a, const Notified& b)
    {
        return a.from == b.from && a.kind == b.kind && a.processing == b.processing && a.text == b.text &&
               a.activity == b.activity;
    }
};
void PrintTo(const Notified& n, std::ostream* os)
{
    *os << "notification " << n.kind << "/" << n.processing << " \"" << n.text << "\" (" << n.activity << ") from "
        << n.from;
}
std::vector<Notified> notified;

HRESULT WINAPI recordNotification(IRawElementProviderSimple* element, uia::NotificationKind kind,
                                  uia::NotificationProcessing processing, BSTR text, BSTR activity)
{
    notified.push_back({nameOf(element), int(kind), int(processing), utf8Of(text), utf8Of(activity)});
    return S_OK;
}

bool clientsListen = true;
BOOL WINAPI someoneListens() { return clientsListen; }

// The grid's calls into UI Automation caught, with a client listening.
class CaughtEvents {
public:
    CaughtEvents() : saved_(uiaCore())
    {
        raised.clear();
        notified.clear();
        clientsListen = true;
        uiaCore().raiseAutomationEvent = recordEvent;
        uiaCore().raiseNotificationEvent = recordNotification;
        uiaCore().clientsAreListening = someoneListens;
    }
    ~CaughtEvents() { uiaCore() = saved_; }
    CaughtEvents(const CaughtEvents&) = delete;
    CaughtEvents& operator=(const CaughtEvents&) = delete;

private:
    UiaCore saved_;
};

constexpr EVENTID focusChanged = 20005;     // UIA_AutomationFocusChangedEventId
constexpr EVENTID elementSelected = 20012;  // UIA_SelectionItem_ElementSelectedEventId

}  // namespace

// Every move of the current cell tells UI Automation the new cell is
// selected, and focused while the grid has the focus (as MSAA is told);
// the field's steps tell nothing.
TEST_F(AutomationTest, EveryMoveRaisesElementSelectedAndFocusOnlyWithTheFocus)
{
    clickCell(4, 2);
    // A client has asked for the grid's provider.
    const Node root = nodeOf(grid());
    ASSERT_TRUE(root);
    CaughtEvents caught;
    typeKey(VK_RIGHT);
    pump();
    const std::string moved = cellName(5, 2, "rot");
    EXPECT_EQ(raised, (std::vector<Raised>{{elementSelected, moved}, {focusChanged, moved}}));

    SetFocus(button(layout::btnNext));
    pump();
    raised.clear();
    const POINT over = gridToScreen(45, 50);
    SendMessageW(hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(over.x, over.y));
    pump();
    EXPECT_EQ(form().Spielfeld.current(), (grid::Cell{5, 3}));
    EXPECT_EQ(raised, (std::vector<Raised>{{elementSelected, cellName(5, 3, "rot")}}));

    raised.clear();
    fillA(5);
    click(layout::btnNext);
    pumpUntil(form(), [] { return false; }, 200);
    EXPECT_EQ(raised, std::vector<Raised>{});

    // Gaining the focus: the current cell's focus, after the grid's own.
    SetFocus(grid());
    pump();
    EXPECT_EQ(raised, (std::vector<Raised>{{focusChanged, cellName(5, 3, "schwarz")}}));
}

// ---- a command confirmed

namespace {

// UI Automation's notification, as Narrator and NVDA speak it: an action
// completed, the most recent one important.
constexpr int actionCompleted = 2;      // NotificationKind_ActionCompleted
constexpr int importantMostRecent = 1;  // NotificationProcessing_ImportantMostRecent

struct CommandCase {
    int button;
    UINT letter;  // typed, or 0 for a click on the button
    bool running;  // the animation, before the command
    const char* heard;
};
void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << "button " << c.button << (c.letter ? " by its letter" : " clicked") << (c.running ? ", running" : "");
}

}  // namespace

class CommandNotificationTest : public AutomationTest, public ::testing::WithParamInterface<CommandCase> {};

// A command, clicked or given by its access letter, is announced once from
// the grid, in words; the animation's ticks that follow announce nothing.
TEST_P(CommandNotificationTest, EachCommandIsAnnouncedOnceAndNoTick)
{
    const CommandCase command = GetParam();
    // A client has asked for the grid's provider.
    const Node root = nodeOf(grid());
    ASSERT_TRUE(root);
    if (command.running) {
        click(layout::btnStart);
        pump();
    }
    CaughtEvents caught;
    if (command.letter)
        typeKey(command.letter);
    else
        click(command.button);
    pumpUntil(form(), [] { return false; }, 200);
    EXPECT_EQ(notified,
              (std::vector<Notified>{{"Spielfeld", actionCompleted, importantMostRecent, command.heard, "tavrin.command"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandNotificationTest,
    ::testing::Values(CommandCase{layout::btnNext, 'N', false, "Ein Schritt"},
                      CommandCase{layout::btnStart, 'S', false, "Animation läuft"},
                      CommandCase{layout::btnStopp, 'P', true, "Animation angehalten"},
                      CommandCase{layout::btnLeer, 'L', true, "Feld leer"},
                      CommandCase{layout::btnZufall, 'Z', false, "Feld zufällig gefüllt"},
                      CommandCase{layout::btnNext, 0, false, "Ein Schritt"},
                      CommandCase{layout::btnStart, 0, false, "Animation läuft"},
                      CommandCase{layout::btnStart, 0, true, "Animation läuft"},
                      CommandCase{layout::btnStopp, 0, true, "Animation angehalten"},
                      CommandCase{layout::btnLeer, 0, false, "Feld leer"},
                      CommandCase{layout::btnZufall, 0, true, "Feld zufällig gefüllt"}));

// With no client listening, nothing is announced.
TEST_F(AutomationTest, NoClientListeningHearsNoCommand)
{
    const Node root = nodeOf(grid());
    ASSERT_TRUE(root);
    CaughtEvents caught;
    clientsListen = false;
    for (int button = 0; button < layout::buttonCount; ++button)
        click(button);
    typeKey('S');
    pumpUntil(form(), [] { return false; }, 200);
    EXPECT_EQ(notified, std::vector<Notified>{});
}
