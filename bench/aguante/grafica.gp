# The soak benchmark's plot: memory, descriptors/threads/sessions and latencies over the run.
#   gnuplot -e "csv='muestras.csv'; png='aguante.png'" bench/aguante/grafica.gp
set terminal png size 900,900 font ",9"
set output png
set datafile separator ","
set key autotitle columnhead left top horizontal
set grid
set xlabel "minutes"
set multiplot layout 3,1
set ylabel "MiB"
set title "Memory"
plot csv using ($1/60):($3/1024) with lines title "program PSS", \
     csv using ($1/60):($2/1024) with lines title "program RSS", \
     csv using ($1/60):($5/1024) with lines title "web processes PSS", \
     csv using ($1/60):($8/1024) with lines title "network process PSS", \
     csv using ($1/60):($10/1024) with lines lw 2 title "tree PSS", \
     csv using ($1/60):($26 > 0 ? $26/1024 : 1/0) with lines dt 2 title "keyring daemon RSS"
set ylabel "count"
set title "Descriptors, threads, Secret Service sessions"
plot csv using ($1/60):11 with linespoints pt 7 ps 0.4 title "descriptors", \
     csv using ($1/60):12 with linespoints pt 7 ps 0.4 title "threads", \
     csv using ($1/60):13 with linespoints pt 7 ps 0.4 title "sessions"
set ylabel "ms"
set title "Latency (one probe per sample; shaded: effect endpoint stalled)"
set logscale y
plot csv using ($1/60):($25 > 0 ? 1e4 : 1/0) with impulses lc rgb "#dddddd" lw 8 notitle, \
     csv using ($1/60):($14 > 0 ? $14 : 1/0) with linespoints pt 7 ps 0.5 title "call", \
     csv using ($1/60):($15 > 0 ? $15 : 1/0) with linespoints pt 7 ps 0.5 title "press (key-down to server)"
unset multiplot
