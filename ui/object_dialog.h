// The object dialog, a modal screen in the style of the map properties dialog: an object's
// name and class and its property list, one line each (name, type, value), to add, edit and
// remove; the same list alone for the map's own properties. Every edit is checked (names and
// values against their limits, a value against its type) and handed to `changed` at once,
// so that each is one step; a refused one shows its reason and changes nothing.
#pragma once

#include <functional>
#include <string>

#include "map/map_objects.h"
#include "ui/key_profile.h"

struct ObjectFields {
    std::string name, type;
    Properties properties;
};

// `with_name` shows the name and class; the map's properties have none. Runs until Close is
// clicked or a stop is requested. In the tiled profile keys typed with no prompt open go
// nowhere, Escape cancels a prompt, and every field is drawn as a box (an empty one too) in
// columns under their names, each box where its click lands.
void run_object_dialog(const std::string& title, bool with_name, ObjectFields fields,
                       const std::function<void(const ObjectFields&)>& changed,
                       KeyProfile keys = KeyProfile::classic);
