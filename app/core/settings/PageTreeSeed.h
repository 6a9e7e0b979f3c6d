#pragma once

#include "platform/Registry.h"

#include <QString>

// The settings window's page tree lives in the registry below
// HKEY_LOCAL_MACHINE\Software\Tevox\Settings\: one subkey per node, nested as the tree, each with
// the text values "Name" (the node's text) and "Frame" (the page it shows; empty for none).

// "Software\Tevox\Settings\"
QString pageTreeKeyPath();

// Adds the nodes of the default tree that are missing (receiver, the recording pages, then the
// encoder pages) at
// their default place, or below their parent wherever the user moved it. A node that exists
// anywhere in the tree is left as it is, so a user's names, pages and order stay.
void seedPageTree(Registry& registry = Registry::instance());
// At a start: only into a settings file that exists, so a first start writes nothing. The
// settings window seeds the tree when it opens.
void seedExistingPageTree(Registry& registry = Registry::instance());
