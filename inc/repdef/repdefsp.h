#pragma once

// Referenced once from main so that the linker keeps the text-macro definitions and their
// static registrations in the program.
void repdefLinkHook();
