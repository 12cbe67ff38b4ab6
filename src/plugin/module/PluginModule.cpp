// The plug-in module itself holds no code: the eleven exports and the run live in the plug-in
// library, which the module links whole. This file only gives the module a translation unit.
