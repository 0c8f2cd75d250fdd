// What a key does in the main window, for every front end: the access
// letters wherever the focus is, Tab and Shift+Tab through the buttons and
// the field, the arrows among the buttons, the field's keys, Enter clicking
// on release and Space on buttons, Esc doing nothing, what is left to the
// platform, and what a page leaves to its browser. Each case is a few
// keys in a row, each with its answer.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "keyaction.h"

using namespace tavrin;
using namespace tavrin::keys;

namespace {

// The tab stops by their place: the five buttons of the bar, then the field.
constexpr int next = 0, start = 1, stopp = 2, leer = 3, zufall = 4, theField = 5, none = -1;

// Modifiers and the rest of a stroke, one letter each: c(trl), s(hift),
// a(lt), m(eta), r(epeat).
KeyStroke with(KeyStroke stroke, const std::string& flags)
{
    // Flags may come in any order, and an empty string leaves the stroke as it was. The stroke is
    // a copy taken by value, so the caller's own is not changed.
    for (char flag : flags) {
        switch (flag) {
        case 'c': stroke.ctrl = true; break;
        case 's': stroke.shift = true; break;
        case 'a': stroke.alt = true; break;
        case 'm': stroke.meta = true; break;
        // Repeat is no modifier but marks a stroke the keyboard sends while the key is held. It
        // shares the flag string so that a case can write "r" beside the others.
        case 'r': stroke.repeat = true; break;
        // A mistyped flag is reported as a non-fatal failure, so the loop still applies the
        // letters that follow it.
        default: ADD_FAILURE() << "no such flag: " << flag;
        }
    }
    return stroke;
}

// A key going down. Only the key and the named flags are set; release and character stay as
// KeyStroke starts them, and the expected answers count on that being a press.
KeyStroke down(Key key, const std::string& flags = "")
{
    KeyStroke stroke;
    stroke.key = key;
    return with(stroke, flags);
}

// The same stroke as down() with release set, so the flags say what is held at the moment the key
// comes up: up(Key::Enter, "a") is Enter released while Alt is down.
KeyStroke up(Key key, const std::string& flags = "")
{
    KeyStroke stroke = down(key, flags);
    stroke.release = true;
    return stroke;
}

// A press that carries a character. The case of the letter does not set Shift, so a capital is
// written with its flag as well, as in typed('N', "s"). The character is a whole code point, which
// lets U+00E4 be given as one value.
KeyStroke typed(char32_t character, const std::string& flags = "")
{
    KeyStroke stroke = down(Key::Character, flags);
    stroke.character = character;
    return stroke;
}

// The base of every expected answer below. Only kind and target are set; unpushed keeps
// KeyAction's own default, and since operator== compares it, an answer built here also states that
// no push ends with the stroke.
KeyAction answer(KeyAction::Kind kind, int target = none)
{
    KeyAction action;
    action.kind = kind;
    action.target = target;
    return action;
}

// Passing on and swallowing name no control, so their target is none, and operator== holds
// keyAction to that too. These constants stand above the helpers that copy them.
const KeyAction passOn = answer(KeyAction::passOn);
const KeyAction swallow = answer(KeyAction::swallow);
// The target is a place in the tab order, 0 to 4 for the buttons of the bar.
KeyAction click(int button) { return answer(KeyAction::click, button); }
KeyAction push(int button) { return answer(KeyAction::push, button); }
// Unlike a click or a push, a focus move may also name place 5, the field.
KeyAction focus(int stop) { return answer(KeyAction::focus, stop); }

// The answer for a key the field handles itself. The target is always the field, and Ctrl and
// Shift are handed along because the answer carries them to the grid: Ctrl+End is expected as
// moves(grid::Key::End, true).
KeyAction moves(grid::Key key, bool ctrl = false, bool shift = false)
{
    KeyAction action = answer(KeyAction::fieldKey, theField);
    action.gridKey = key;
    action.ctrl = ctrl;
    action.shift = shift;
    return action;
}

// Enter came up: what it clicks (or nothing), and the button it shows up
// again.
KeyAction enterUp(int clicked, int unpushed)
{
    // The click and the end of the push are told apart. enterUp(leer, leer) clicks button 3 and
    // shows it up again, enterUp(none, stopp) swallows the release but still shows button 2 up,
    // and enterUp(none, none) swallows it with no button to change.
    KeyAction action = clicked == none ? swallow : click(clicked);
    action.unpushed = unpushed;
    return action;
}

// Enter came up, passed on, and ended the push of this button.
KeyAction passedOnUnpushing(int unpushed)
{
    // Copies the constant and changes only the copy, so the plain passOn used for asking again
    // stays without an unpushed button.
    KeyAction action = passOn;
    action.unpushed = unpushed;
    return action;
}

// A stroke at a moment; focusLost: the front end saw this button lose the
// focus before the stroke.
struct Step {
    // The tab stop that has the focus when the stroke arrives, or none. Each step states it anew:
    // an expected focus() answer does not move it for the next step.
    int focused;
    KeyStroke stroke;
    KeyAction expected;
    // Stands last with a default, so that a step can leave it out in its braces. The test passes
    // the loss on before it sends the stroke of the same step.
    int focusLost = none;
};

// One run of strokes. The steps depend on each other, since a push begun in one is remembered in
// those after it; their order is part of the case.
struct KeyCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique within its suite. The same name in two suites, such as
    // coming_up, is fine because the suite's prefix differs.
    const char* name;
    std::vector<Step> steps;
    // Cases for a window leave this out; those for a page give Host::browser after the steps.
    Host host = Host::desktop;
};

// Has googletest show a case by its name in its messages instead of dumping the bytes of the
// struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

namespace tavrin::keys {

// Stands in the namespace of KeyAction, not in the unnamed one above, because EXPECT_EQ finds the
// operator from inside googletest by the namespace of its arguments. PrintTo below is found the
// same way.
bool operator==(const KeyAction& a, const KeyAction& b)
{
    // The grid key and its Ctrl and Shift count only when the answer is a field key. For the other
    // kinds they are ignored, so a swallowed Ctrl+Tab equals the plain swallow whatever those
    // fields hold.
    return a.kind == b.kind && a.target == b.target && a.unpushed == b.unpushed &&
           (a.kind != KeyAction::fieldKey || (a.gridKey == b.gridKey && a.ctrl == b.ctrl && a.shift == b.shift));
}

void PrintTo(const KeyAction& a, std::ostream* os)
{
    // Indexed by the kind itself, so the words must stand in the order of the enumerators of
    // KeyAction::Kind. A new kind needs its word here, or the lookup runs past the end.
    static const char* const kinds[] = {"pass on", "swallow", "click", "push", "focus", "field key"};
    *os << kinds[a.kind] << " " << a.target;
    // Prints the extra fields under the same condition as operator== compares them, so two answers
    // that differ here also read differently in a failure.
    if (a.kind == KeyAction::fieldKey)
        *os << " key " << int(a.gridKey) << (a.ctrl ? " ctrl" : "") << (a.shift ? " shift" : "");
    if (a.unpushed != EnterKey::none)
        *os << ", unpushes " << a.unpushed;
}

}  // namespace tavrin::keys

// The fixture holds no state of its own. Each suite below feeds it cases under its own prefix,
// which gives names like Tab/KeyActionTest.AnswersEachStroke/coming_up.
class KeyActionTest : public ::testing::TestWithParam<KeyCase> {};

// Plays the front end: for each step it reports a lost focus if there is one, asks keyAction for
// the answer and compares it with the expected one.
TEST_P(KeyActionTest, AnswersEachStroke)
{
    // One memory of the Enter key for the whole case. It carries the pushed button from the press
    // to the release, so creating it inside the loop would make each release find nothing pushed.
    EnterKey enter;
    int i = 0;
    for (const Step& step : GetParam().steps) {
        // Only the loss of the button that is pushed right now is reported. With button 2 pushed,
        // losing 2 ends the push and the release clicks nothing; losing 3 is not passed on, and
        // the release still clicks 2.
        if (step.focusLost != none && enter.pushed() == step.focusLost)
            enter.focusLost();
        // A mismatch does not stop the case, so the later strokes run too. As they share the Enter
        // memory, one wrong answer can bring on others; look at the lowest stroke number first,
        // counted from 0.
        EXPECT_EQ(keyAction(step.focused, step.stroke, enter, GetParam().host), step.expected) << "stroke " << i;
        // A key passed on may come back from the control it went to.
        if (step.expected.kind == KeyAction::passOn) {
            // The second answer must be the plain passOn, even where the first also ended a push.
            // After a release that was passed on and unpushed button 2, asking again must not name
            // 2 once more.
            EXPECT_EQ(keyAction(step.focused, step.stroke, enter, GetParam().host), passOn)
                << "stroke " << i << " again";
        }
        ++i;
    }
}

// A letter clicks its button whatever has the focus, in either case, with Shift or Alt, and again
// on each repeat. Ctrl or Meta makes it no access letter, and a letter without a button is passed
// on, as is a letter coming up. The answer is a click alone, so the focus stays where it is.
INSTANTIATE_TEST_SUITE_P(
    AccessLetters, KeyActionTest,
    ::testing::Values(KeyCase{"n_on_the_field", {{theField, typed('n'), click(next)}}},
                      KeyCase{"N_on_a_button", {{zufall, typed('N', "s"), click(next)}}},
                      KeyCase{"alt_s_on_a_button", {{next, typed('s', "a"), click(start)}}},
                      KeyCase{"alt_shift_P", {{leer, typed('P', "as"), click(stopp)}}},
                      KeyCase{"l_with_no_control_focused", {{none, typed('l'), click(leer)}}},
                      KeyCase{"Z_on_the_field", {{theField, typed('Z', "s"), click(zufall)}}},
                      KeyCase{"z_held_down_clicks_again", {{theField, typed('z'), click(zufall)},
                                                            {theField, typed('z', "r"), click(zufall)}}},
                      KeyCase{"ctrl_z_is_no_letter", {{theField, typed('z', "c"), passOn}}},
                      KeyCase{"meta_z_is_no_letter", {{next, typed('z', "m"), passOn}}},
                      KeyCase{"no_buttons_letter", {{theField, typed('q'), passOn}, {next, typed('Q', "s"), passOn}}},
                      KeyCase{"no_letter_at_all", {{theField, typed(U'\u00e4'), passOn}, {theField, typed('7'), passOn}}},
                      KeyCase{"a_letter_coming_up", {{theField, [] {
                                                              // Built by hand because up() takes a key without a
                                                              // character, and this stroke needs both the
                                                              // character and the release.
                                                              KeyStroke s = typed('z');
                                                              s.release = true;
                                                              return s;
                                                          }(),
                                                          passOn}}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Tab walks a ring of six stops: 0, 1, 2, 3, 4, then the field at 5, then 0 again. Shift reverses
// it, so 0 leads to 5. With nothing focused both directions begin at button 0. Ctrl+Tab is
// swallowed instead of moving, while Alt+Tab and any release are passed on.
INSTANTIATE_TEST_SUITE_P(
    Tab, KeyActionTest,
    ::testing::Values(KeyCase{"through_the_bar_then_the_field",
                              {{next, down(Key::Tab), focus(start)},
                               {start, down(Key::Tab), focus(stopp)},
                               {stopp, down(Key::Tab), focus(leer)},
                               {leer, down(Key::Tab), focus(zufall)},
                               {zufall, down(Key::Tab), focus(theField)},
                               {theField, down(Key::Tab), focus(next)}}},
                      KeyCase{"shift_tab_backwards",
                              {{next, down(Key::Tab, "s"), focus(theField)},
                               {theField, down(Key::Tab, "s"), focus(zufall)},
                               {start, down(Key::Tab, "s"), focus(next)}}},
                      KeyCase{"from_no_control_to_the_first_button",
                              {{none, down(Key::Tab), focus(next)}, {none, down(Key::Tab, "s"), focus(next)}}},
                      KeyCase{"held_down_moves_again", {{leer, down(Key::Tab, "r"), focus(zufall)}}},
                      KeyCase{"ctrl_tab_does_nothing",
                              {{next, down(Key::Tab, "c"), swallow}, {theField, down(Key::Tab, "cs"), swallow}}},
                      KeyCase{"alt_tab_is_the_systems", {{next, down(Key::Tab, "a"), passOn}}},
                      KeyCase{"coming_up", {{start, up(Key::Tab), passOn}}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The arrows walk a smaller ring than Tab, the five buttons without the field: Right on 4 gives 0,
// not 5, and Left on 0 gives 4. Up acts as Left and Down as Right, and Ctrl or Shift changes
// nothing. Alt, Meta, a release, the paging keys, and an arrow with no control focused are passed
// on.
INSTANTIATE_TEST_SUITE_P(
    ArrowsOnTheBar, KeyActionTest,
    ::testing::Values(KeyCase{"right", {{next, down(Key::Right), focus(start)}}},
                      KeyCase{"down", {{stopp, down(Key::Down), focus(leer)}}},
                      KeyCase{"left_wraps", {{next, down(Key::Left), focus(zufall)}}},
                      KeyCase{"up", {{leer, down(Key::Up), focus(stopp)}}},
                      KeyCase{"up_wraps", {{next, down(Key::Up), focus(zufall)}}},
                      KeyCase{"right_wraps_past_the_field", {{zufall, down(Key::Right), focus(next)}}},
                      KeyCase{"down_wraps_past_the_field", {{zufall, down(Key::Down), focus(next)}}},
                      KeyCase{"with_ctrl_or_shift", {{start, down(Key::Right, "c"), focus(stopp)},
                                                     {start, down(Key::Left, "s"), focus(next)}}},
                      KeyCase{"held_down_moves_again", {{stopp, down(Key::Left, "r"), focus(start)}}},
                      KeyCase{"with_alt_or_meta", {{next, down(Key::Right, "a"), passOn},
                                                   {next, down(Key::Left, "m"), passOn}}},
                      KeyCase{"coming_up", {{start, up(Key::Right), passOn}}},
                      KeyCase{"the_fields_other_keys",
                              {{next, down(Key::PageUp), passOn},
                               {start, down(Key::PageDown), passOn},
                               {leer, down(Key::Home), passOn},
                               {zufall, down(Key::End, "c"), passOn}}},
                      KeyCase{"no_control_focused",
                              {{none, down(Key::Right), passOn}, {none, down(Key::Home), passOn}}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// With the field focused, each movement key is turned from the stroke's Key into the grid::Key of
// the same name, and a held key gives the same answer each time. Alt or Meta leaves the key to the
// platform, even for Space, which is otherwise swallowed both going down and coming up.
INSTANTIATE_TEST_SUITE_P(
    OnTheField, KeyActionTest,
    ::testing::Values(KeyCase{"arrows",
                              {{theField, down(Key::Left), moves(grid::Key::Left)},
                               {theField, down(Key::Right), moves(grid::Key::Right)},
                               {theField, down(Key::Up), moves(grid::Key::Up)},
                               {theField, down(Key::Down), moves(grid::Key::Down)}}},
                      KeyCase{"pages_home_and_end",
                              {{theField, down(Key::PageUp), moves(grid::Key::PageUp)},
                               {theField, down(Key::PageDown), moves(grid::Key::PageDown)},
                               {theField, down(Key::Home), moves(grid::Key::Home)},
                               {theField, down(Key::End), moves(grid::Key::End)}}},
                      KeyCase{"ctrl_and_shift_go_with_the_key",
                              {{theField, down(Key::Home, "c"), moves(grid::Key::Home, true)},
                               {theField, down(Key::End, "c"), moves(grid::Key::End, true)},
                               {theField, down(Key::End, "s"), moves(grid::Key::End, false, true)},
                               {theField, down(Key::PageDown, "cs"), moves(grid::Key::PageDown, true, true)}}},
                      KeyCase{"held_down_moves_again", {{theField, down(Key::Right, "r"), moves(grid::Key::Right)},
                                                        {theField, down(Key::Right, "r"), moves(grid::Key::Right)}}},
                      KeyCase{"with_alt_or_meta", {{theField, down(Key::Down, "a"), passOn},
                                                   {theField, down(Key::Home, "m"), passOn}}},
                      KeyCase{"coming_up", {{theField, up(Key::Down), passOn}, {theField, up(Key::End), passOn}}},
                      KeyCase{"space_does_nothing", {{theField, down(Key::Space), swallow}, {theField, up(Key::Space), swallow}}},
                      KeyCase{"alt_space_is_the_window_menu", {{theField, down(Key::Space, "a"), passOn}}},
                      KeyCase{"other_keys", {{theField, down(Key::Other), passOn}, {theField, down(Key::Other, "a"), passOn}}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// On a button both halves of Space are passed on, because the control does its own pushing and
// clicking; answering here as well would click twice. Esc is swallowed in both directions wherever
// the focus is, unless Alt is held.
INSTANTIATE_TEST_SUITE_P(
    SpaceAndEsc, KeyActionTest,
    ::testing::Values(KeyCase{"space_is_the_buttons_own", {{stopp, down(Key::Space), passOn},
                                                           {stopp, up(Key::Space), passOn}}},
                      KeyCase{"space_with_no_control_focused", {{none, down(Key::Space), passOn}}},
                      KeyCase{"esc_does_nothing_anywhere",
                              {{next, down(Key::Escape), swallow},
                               {next, up(Key::Escape), swallow},
                               {theField, down(Key::Escape), swallow},
                               {none, down(Key::Escape, "r"), swallow}}},
                      KeyCase{"alt_esc_is_the_systems", {{next, down(Key::Escape, "a"), passOn}}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The press pushes the focused button, and the release clicks it only if it is still focused and
// has not lost the focus in between. While the key is held, even a release marked as a repeat is
// swallowed and keeps the push, so button 3 is clicked once, at the real release; a further
// release finds nothing. Alt matters only at the press: Alt+Enter is passed on and pushes nothing,
// while Alt at the release still lets the click through.
INSTANTIATE_TEST_SUITE_P(
    Enter, KeyActionTest,
    ::testing::Values(KeyCase{"pushes_going_down_and_clicks_coming_up",
                              {{leer, down(Key::Enter), push(leer)}, {leer, up(Key::Enter), enterUp(leer, leer)}}},
                      KeyCase{"with_ctrl_or_shift_too",
                              {{next, down(Key::Enter, "c"), push(next)}, {next, up(Key::Enter, "c"), enterUp(next, next)},
                               {start, down(Key::Enter, "s"), push(start)},
                               {start, up(Key::Enter, "s"), enterUp(start, start)}}},
                      KeyCase{"held_down_clicks_once",
                              {{leer, down(Key::Enter), push(leer)},
                               {leer, down(Key::Enter, "r"), swallow},
                               {leer, down(Key::Enter, "r"), swallow},
                               {leer, up(Key::Enter, "r"), swallow},
                               {leer, down(Key::Enter, "r"), swallow},
                               {leer, up(Key::Enter), enterUp(leer, leer)},
                               {leer, up(Key::Enter), enterUp(none, none)}}},
                      KeyCase{"released_after_the_focus_moved",
                              {{stopp, down(Key::Enter), push(stopp)},
                               {stopp, down(Key::Tab), focus(leer)},
                               {leer, up(Key::Enter), enterUp(none, stopp)}}},
                      KeyCase{"released_on_the_field", {{zufall, down(Key::Enter), push(zufall)},
                                                        {theField, up(Key::Enter), enterUp(none, zufall)}}},
                      KeyCase{"the_pushed_button_lost_the_focus_and_has_it_again",
                              {{stopp, down(Key::Enter), push(stopp)},
                               {stopp, up(Key::Enter), enterUp(none, none), stopp}}},
                      KeyCase{"another_button_lost_the_focus",
                              {{stopp, down(Key::Enter), push(stopp)},
                               {stopp, up(Key::Enter), enterUp(stopp, stopp), leer}}},
                      KeyCase{"alt_held_by_the_release", {{start, down(Key::Enter), push(start)},
                                                          {start, up(Key::Enter, "a"), enterUp(start, start)}}},
                      KeyCase{"alt_enter_is_the_platforms", {{start, down(Key::Enter, "a"), passOn},
                                                             {start, up(Key::Enter, "a"), enterUp(none, none)}}},
                      KeyCase{"does_nothing_on_the_field",
                              {{theField, down(Key::Enter), swallow}, {theField, up(Key::Enter), enterUp(none, none)}}},
                      KeyCase{"does_nothing_with_no_control_focused",
                              {{none, down(Key::Enter), swallow}, {none, up(Key::Enter), enterUp(none, none)}}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A page: the browser walks the tab stops and leaves the page at its ends,
// Esc is the browser's, and so is every key but an access letter while no
// control of the page has the focus; the rest as in a window.
INSTANTIATE_TEST_SUITE_P(
    InABrowser, KeyActionTest,
    ::testing::Values(KeyCase{"tab_is_the_browsers",
                              {{next, down(Key::Tab), passOn},
                               {zufall, down(Key::Tab), passOn},
                               {theField, down(Key::Tab), passOn},
                               {next, down(Key::Tab, "s"), passOn},
                               {none, down(Key::Tab), passOn},
                               {leer, down(Key::Tab, "r"), passOn},
                               {next, down(Key::Tab, "c"), passOn},
                               {start, up(Key::Tab), passOn}},
                              Host::browser},
                      KeyCase{"esc_is_the_browsers",
                              {{next, down(Key::Escape), passOn},
                               {next, up(Key::Escape), passOn},
                               {theField, down(Key::Escape), passOn},
                               {none, down(Key::Escape, "r"), passOn}},
                              Host::browser},
                      KeyCase{"no_control_focused_only_the_letters_are_the_pages",
                              {{none, typed('z'), click(zufall)},
                               {none, typed('s', "a"), click(start)},
                               {none, down(Key::Enter), passOn},
                               {none, up(Key::Enter), passOn},
                               {none, down(Key::Space), passOn},
                               {none, down(Key::Right), passOn},
                               {none, down(Key::Home), passOn}},
                              Host::browser},
                      KeyCase{"enter_released_with_no_control_focused_ends_its_push",
                              {{stopp, down(Key::Enter), push(stopp)},
                               {none, up(Key::Enter), passedOnUnpushing(stopp)},
                               {stopp, up(Key::Enter), enterUp(none, none)}},
                              Host::browser},
                      KeyCase{"the_rest_as_in_a_window",
                              {{theField, down(Key::Right), moves(grid::Key::Right)},
                               {theField, down(Key::End, "c"), moves(grid::Key::End, true)},
                               {theField, down(Key::Left, "a"), passOn},
                               {theField, down(Key::Space), swallow},
                               {theField, down(Key::Enter), swallow},
                               {next, down(Key::Left), focus(zufall)},
                               {start, down(Key::Right, "c"), focus(stopp)},
                               {leer, down(Key::Home), passOn},
                               {stopp, down(Key::Space), passOn},
                               {leer, down(Key::Enter), push(leer)},
                               {leer, up(Key::Enter), enterUp(leer, leer)},
                               {leer, typed('n'), click(next)},
                               {theField, typed('z', "c"), passOn}},
                              Host::browser}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });
