// layer_alone.cpp -- the program of a layer linked on its own: it only has to link, never to run
int main() {
    return 0;
}
