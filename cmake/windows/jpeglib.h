/* Found before libjpeg's own jpeglib.h in the Windows build.

   libjpeg's Windows configuration declares `boolean` (unsigned char, as the Windows headers do)
   only when the Windows headers have not done so already. JUCE reads libjpeg's headers inside a
   namespace of its own and names jpeglibNamespace::boolean, which then does not exist: declare it
   in whatever scope the headers are read in, with the type the library was built with. */
#if defined(__RPCNDR_H__)
typedef unsigned char boolean;
#endif

#include_next <jpeglib.h>
