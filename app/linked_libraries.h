// SPDX-License-Identifier: GPL-3.0-or-later
// The libraries this program is linked with and their versions, for the
// About box: asked of each library at run time where it can tell.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Name and version of each library, in the order the About box lists them.
std::vector<std::pair<std::string, std::string>> LinkedLibraries();
