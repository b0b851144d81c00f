#pragma once

// The word processor's automation object. Documents are written as files on this platform,
// so no automation object is ever made: the handle stays null. -1 releases it.
void* rs_getWordApplication(int mode = 0);
// How often the object was released (for the shut-down order).
int rs_wordApplicationReleaseCount();
