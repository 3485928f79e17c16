#pragma once

// Makes the setting pages known to the class registry under their class
// names, as the setting container asks for them. Once, as the library
// loads, before the first setting screen; again changes nothing.
void registerSettingPages();
