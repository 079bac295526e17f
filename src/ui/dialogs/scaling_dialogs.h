// The enlargement and reduction options (templates 2300 and 2350).
#pragma once

void show_enlarge_options();  // 1062
void show_reduce_options();   // 1065
