// The face of the button bar: the first of a few faces that is installed and
// in which every caption fits its button with room on both sides.
#pragma once

#include <windows.h>

namespace tavrin::win32 {

struct FaceChoice {
    const wchar_t* face;
    int pointSize;
};

// In order of preference. Bahnschrift comes with Windows 10 (from 1709) and
// 11, Arial with every Windows; Liberation Sans Narrow stands in where there
// are no Windows fonts (Wine on Linux, as the Linux program uses it); Arial
// at 7 pt fits wherever the others do not.
constexpr FaceChoice buttonFaces[] = {
    {L"Bahnschrift SemiCondensed", 9},
    {L"Arial", 8},
    {L"Liberation Sans Narrow", 9},
    {L"Arial", 7},
};

// Every size of the window is in pixels at the standard resolution, the
// button face too: Windows scales the window as a whole, and where it
// hands the program the real DPI instead (Wine; a compatibility setting),
// the face must still fit the buttons' standard size.
constexpr int StandardDpi = USER_DEFAULT_SCREEN_DPI;

// Free room a caption leaves on each side of its button, at least.
constexpr int CaptionMargin = 3;

// Whether a face of this name is installed (rather than stood in for).
bool faceInstalled(HDC dc, const wchar_t* face);

// The widest caption's extent in the font selected into dc; captions are
// measured as buttons show them, without their "&".
int widestCaption(HDC dc);

// The first installed face of buttonFaces in which the captions fit, or the
// system's message font when none does, whatever DPI the system reports.
// The caller owns the font.
HFONT createButtonFont();

// The system's message font in standard pixels. The caller owns the font.
HFONT createMessageFont();

}  // namespace tavrin::win32
