#pragma once
// The icons of the Start page's directory control, made without reading the
// MIME database: the library's icon table asks it once for the icon of
// executables, which reads every MIME type the system knows and looks up an
// icon for each, the larger part of the dialog's start. The control lists only
// folders and .ini files, and the table has its folder and file icons from
// the theme; an executable never shows there. The database is read as before
// as soon as a file's icon needs it.
namespace dudaz::app {

/// Makes the library's table of file icons, when it is not made yet, with the
/// MIME database left unread until the first file needs it. Call before the
/// first directory control is made and after the toolkit started; without
/// the toolkit's own MIME types (not GTK) the table is made as usual.
void prepareFileIcons();

}  // namespace dudaz::app
