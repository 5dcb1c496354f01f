// The demo resource library needs one translation unit of its own; the files are added by
// qt_add_resources and registered automatically when the library is linked.
namespace kartovia_demo_resources {
int anchor = 0;
}
