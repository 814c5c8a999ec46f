#pragma once
// How the dialog's controls are reached and named without a pointer and
// without sight: the access key (underlined letter) of each button and
// labelled field, the label that names each field for assistive technology,
// and the name of each field that has no visible label. Toolkit-free: the
// dialog applies it to its controls, and the tests check it against the
// controls' texts.
#include <span>
#include <string>

namespace dudaz {

/// A control's access key: a letter of its text (a button's, a check box's,
/// a radio button's, or a label's, whose key moves to the field it names).
struct AccessKey {
    int page;
    int control;
    char letter;
};

/// A label that names a field: assistive technology reads the label's text
/// as the field's name, and the label's access key moves the focus there.
struct LabelLink {
    int page;
    int label;
    int field;
};

/// A field without a visible label of its own, and the name it is known by.
struct FieldName {
    int page;
    int field;
    const char* name;
};

/// Every access key of the dialog; on each page no letter is used twice.
std::span<const AccessKey> accessKeys();
/// Every label that names a field.
std::span<const LabelLink> labelLinks();
/// Every field named without a visible label.
std::span<const FieldName> fieldNames();

/// The access key of a control; 0 when it has none. A shared identifier is
/// found with its page; a unique one with any page or -1.
char accessKeyOf(int page, int control);

/// The text as the toolkit takes a label with an access key: "&" before the
/// first occurrence of the letter (either case), every "&" of the text
/// itself doubled. Without the letter (or with letter 0) the text only has
/// its "&" doubled.
std::string withAccessKey(const std::string& text, char letter);

/// A label's text as a field's name: without surrounding blanks, line
/// breaks and a trailing colon ("Current value: " names "Current value").
std::string nameFromLabel(const std::string& text);

}  // namespace dudaz
