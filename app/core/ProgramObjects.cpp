/*
 * Defines the two shared pointers, empty until start-up fills them.
 */
#include "ProgramObjects.h"

std::shared_ptr<clsZedParameterBag> goSettings;
std::shared_ptr<clsTevoxEngine> goEngine;
