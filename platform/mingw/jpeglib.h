// Read in place of libjpeg's own header when building the framework's image loader with MinGW.
//
// The loader includes <jpeglib.h> inside a namespace of its own and then names that namespace's
// `boolean`. The Windows build of libjpeg declares `boolean` only when the Windows RPC headers have
// not declared it already, and by the time the loader is compiled they have, at global scope. The
// two are the same type (unsigned char), so the namespace gets an alias of the global one and the
// library's declarations keep the exact types the library was compiled with.
#if defined(__RPCNDR_H__)
typedef ::boolean boolean;
#endif
#include_next <jpeglib.h>
