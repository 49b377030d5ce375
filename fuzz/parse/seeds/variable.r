typedef struct { long n; long a[]; } V; typedef V W[]; typedef struct { long 5[2]; char 'a'; } K;
1 ? 2 : 3U;
(char)1 && (char)1;
