#pragma once

#include "TevoxEngine/clsTevoxEngine.h"
#include "ZedBasicObjects/clsZedParameterBag.h"

#include <memory>

// The program-wide objects: alive from start-up until the program ends.
extern std::shared_ptr<clsZedParameterBag> goSettings;
extern std::shared_ptr<clsTevoxEngine> goEngine;
