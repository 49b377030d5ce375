#define A B
#define B A + 1
#if A || defined(B)
-7 / 2 % 3 << 33;
#endif
(long)3.9e30;
