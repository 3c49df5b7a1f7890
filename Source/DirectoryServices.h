// The working-directory service every loader goes through.
//
// The base directory is the folder that holds Data/: the directory that is
// current when the program starts, or the one the player names (the
// installed launcher names the installed data folder). It is kept open by
// descriptor, so a loader can always get back
// to it however often the working directory has changed since. A loader
// calls changeToRelativeDirectory with one of the constants of Globals.h and
// then opens a bare file name. The result of a directory change is not
// reported: a missing directory shows up as a file that cannot be opened.

#ifndef ZELVANE_DIRECTORYSERVICES_H
#define ZELVANE_DIRECTORYSERVICES_H

// Opens base ("." unless the player named another folder) as the base
// directory. A descriptor that cannot be opened is a broken invariant: the
// process aborts with an assertion message.
void initDirectoryServices(const char* base = ".");

// Makes the base directory current again.
void returnToBaseDirectory();

// Returns to the base directory, then changes to path relative to it.
void changeToRelativeDirectory(const char* path);

// Says on standard error, when the base directory holds no Data/ folder,
// what is missing and where it was looked for (in the folder named with
// --data when `named`); nothing otherwise.
void reportMissingDataTree(bool named);

#endif
