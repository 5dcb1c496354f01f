// The resource library needs one translation unit of its own; the data is added by
// qt_add_resources and registered automatically when the library is linked.
namespace kartovia_resources {
int anchor = 0;
}
