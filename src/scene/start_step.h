// What start-up is doing at the moment, for the line that says so when it
// takes long (app/slow_start.h). Each step names itself as it begins; the
// name is read from another thread.
#pragma once

#include <string>

// "loading Materials/tree.x", "making the occluder of big.x from 2000000
// vertices": what the step does, its files named with '/'.
void NoteStartStep(const std::string& what);
// The step named last; empty before any.
std::string StartStep();
