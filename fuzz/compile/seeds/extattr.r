typedef struct { long n; } __extattrlist__;
resourceclass __extattrlist__ 0x7841744C;
typedef struct { char t[]; } T;
resourceclass T 0x54787420 extendedAttributes;
T 1 = {"text"} extendedAttributes {9}, 2 = {"x"};
