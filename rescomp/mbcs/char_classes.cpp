/* Membership of a code in the configuration's character classes. */
#include "mbcs/char_classes.h"

#include <initializer_list>

#include "mbcs/case_and_search.h"
#include "mbcs/multibyte_config.h"

namespace rescomp {

namespace {

// Answers whether a character code belongs to one class or to a union of classes, reading the
// loaded configuration anew at each question. The union tests pass their class numbers to
// inAnyClass, which stops at the first class that accepts the code. With no configuration loaded
// the classes are empty and the answers are false.
bool inAnyClass(std::initializer_list<int> classes, int code) {
    for (int k : classes)
        if (mbcs_inCharClass(k, code)) return true;
    return false;
}

bool inList(const MbcsRangeList &list, int code) {
    return mbcs_inRanges(list.count, list.ranges, static_cast<uint32_t>(code));
}

} // namespace

bool mbcs_inCharClass(int k, int code) {
    if (code == 0 || k < 0 || k >= kMbcsClassCount) return false;
    const MbcsCharClass &charClass = mbcs_config().classes[k];
    // A match in the text decides at once, so the exclude ranges cannot remove it. With include
    // 0x41-0x5A and exclude 0x45-0x45, code 0x45 is accepted only if the text holds it.
    if (charClass.text && mbcs_strchr(charClass.text, code)) return true;
    return inList(charClass.include, code) && !inList(charClass.exclude, code);
}

bool mbcs_isClass2(int code) { return mbcs_inCharClass(2, code); }
bool mbcs_isClass3(int code) { return mbcs_inCharClass(3, code); }
bool mbcs_isClass4(int code) { return mbcs_inCharClass(4, code); }
bool mbcs_isClass5(int code) { return mbcs_inCharClass(5, code); }
bool mbcs_isClass6(int code) { return mbcs_inCharClass(6, code); }
bool mbcs_isClass7(int code) { return mbcs_inCharClass(7, code); }
bool mbcs_isClass568(int code) { return inAnyClass({5, 6, 8}, code); }
bool mbcs_isClass3568(int code) { return inAnyClass({5, 6, 8, 3}, code); }
bool mbcs_isClass35678(int code) { return inAnyClass({5, 6, 8, 3, 7}, code); }
bool mbcs_isClass035678(int code) { return inAnyClass({5, 6, 8, 3, 7, 0}, code); }
bool mbcs_isClass019(int code) { return inAnyClass({0, 1, 9}, code); }

} // namespace rescomp
