#pragma middleEndian
typedef struct { short s; double d; unsigned long u[2][2]; } D;
resourceclass D 1;
D 1 = {{1}, 2.5, {{1, 2}, {3, 4}}};
D 1 = {3};
