// The program's one fixed title text, a web address naming the program. The
// window title and the caption of the full-screen question each hold it in a
// constant of their own, both made from this value.
#ifndef SHAPESDEMO_APP_TITLE_H
#define SHAPESDEMO_APP_TITLE_H

#define SHAPESDEMO_TITLE "https://shapesdemo.example.org/"

#endif  // SHAPESDEMO_APP_TITLE_H
