#pragma once

// Screen readers hear a drop-down list by its name ("Side 1 civilization")
// and its choice as its value, where the toolkit would announce the choice
// alone; a list without a name of its own is still heard by its choice. Call
// before the first list is made; once is enough.
void NameDropDownLists();
