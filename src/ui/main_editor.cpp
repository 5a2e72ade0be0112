// tablo-editor [--program-dir DIR]: the desktop editor of routes, stops and board scripts.
#include "ui/EditorApp.h"

int main(int argc, char** argv) { return tablo::RunEditor(argc, argv); }
