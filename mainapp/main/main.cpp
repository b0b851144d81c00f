// Process entry: everything else lives in tellumar_app so that tests can drive it.
int tellumarMain(int argc, char* argv[]);

int main(int argc, char* argv[])
{
    return tellumarMain(argc, argv);
}
