#pragma once

#include <cstdint>
#include <span>

// What a dialog is built from: its controls' kinds, numbers, positions in
// dialog units and styles. The program's templates live with its resources.

// The standard command numbers: the buttons that end a dialog and the
// answers of a message box.
enum : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
    // A control that is never addressed by number.
    IDC_STATIC = -1,
};

enum class ControlKind
{
    PushButton,
    DefPushButton,
    CheckBox, // automatic check box
    Edit,
    Static,
    Icon,
    ListView,
    TabControl,
    Browser,  // renders one local HTML file
    DropList, // a drop-down list; its text holds the entries, one per line
    Reader,   // text to read, wrapped: selectable and copied by keys and mouse,
              // and read out by a screen reader, but never edited
};

// Styles of a control or a dialog, as the templates give them.
enum Style : uint32_t
{
    kTabStop = 1u << 0,
    kGroup = 1u << 1,
    kBorder = 1u << 2,
    kMultiLine = 1u << 3,
    kReadOnly = 1u << 4,
    kAutoHScroll = 1u << 5,
    kAutoVScroll = 1u << 6,
    kVScroll = 1u << 7,
    kPassword = 1u << 8,
    kNoPrefix = 1u << 9,
    kNotify = 1u << 10,
    kReport = 1u << 11,
    kSingleSel = 1u << 12,
    kShowSelAlways = 1u << 13,
    kNoSortHeader = 1u << 14,
    kLeft = 1u << 15,

    // Dialog styles
    kCaption = 1u << 20,
    kSysMenu = 1u << 21,
    kSizingBorder = 1u << 22,
    kModalFrame = 1u << 23,
    kAppWindow = 1u << 24, // shown in the task bar
    kChild = 1u << 25,     // a page inside another dialog, without a frame
};

struct ControlTemplate
{
    int id;
    ControlKind kind;
    const char* text; // for an icon: the path of its image in the Qt resource system
    int x, y, cx, cy; // dialog units
    uint32_t style;
    // What a screen reader calls a control that no label names and whose
    // text does not say what it is (a list, a log); a field with a label
    // before it on its line takes the label's text.
    const char* accessibleName = nullptr;
};

struct DialogTemplate
{
    int id;
    const char* caption;
    int pointSize;
    int cx, cy; // dialog units
    uint32_t style;
    std::span<const ControlTemplate> controls;
};
