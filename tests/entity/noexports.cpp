// A shared library without the entity exports, for the binding's failure test.
int EntityTestNoExportsMarker() { return 1; }
