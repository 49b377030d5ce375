/* The ten character classes of the multibyte configuration, and the
 * questions asked of one class or of a union of them. A class holds the
 * characters of its text and the codes of its include ranges that lie in
 * none of its exclude ranges. Part of the double-byte string library,
 * which nothing in the compiler calls. */
#ifndef RESCOMP_MBCS_CHAR_CLASSES_H
#define RESCOMP_MBCS_CHAR_CLASSES_H

namespace rescomp {

// Code 0, and a class outside 0 to 9: false. Else true when the code is a
// character of class k's text, or lies in one of its include ranges and in
// none of its exclude ranges.
bool mbcs_inCharClass(int k, int code);

bool mbcs_isClass2(int code);
bool mbcs_isClass3(int code);
bool mbcs_isClass4(int code);
bool mbcs_isClass5(int code);
bool mbcs_isClass6(int code);
bool mbcs_isClass7(int code);
bool mbcs_isClass568(int code);    // class 5, 6 or 8
bool mbcs_isClass3568(int code);   // class 5, 6, 8 or 3
bool mbcs_isClass35678(int code);  // class 5, 6, 8, 3 or 7
bool mbcs_isClass035678(int code); // class 5, 6, 8, 3, 7 or 0
bool mbcs_isClass019(int code);    // class 0, 1 or 9

} // namespace rescomp

#endif
