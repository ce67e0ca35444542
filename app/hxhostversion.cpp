// The host application's name, shown in titles and written into scene files.
extern const char* const hxHostApplicationName = "hxhost";
