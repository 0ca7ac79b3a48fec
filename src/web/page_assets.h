#pragma once
// The listening page as the program serves it: the page, its style and its
// script, each a file of its own so that the page's policy allows only
// scripts from this server and never one written into a page.
namespace tavolk::web {

extern const char* const kIndexHtml;
extern const char* const kStyleCss;
extern const char* const kAppJs;

}  // namespace tavolk::web
