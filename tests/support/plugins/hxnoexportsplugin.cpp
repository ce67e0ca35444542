// A library that exports neither plug-in entry point.
extern "C" __attribute__((visibility("default"))) int hxNotAPluginEntry()
{
    return 42;
}
