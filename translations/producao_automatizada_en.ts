<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>ExceptionGuard</name>
    <message>
        <location filename="../src/dialogs/exception_guard.cpp" line="+18"/>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Erro desconhecido.</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>ModeloLeituras</name>
    <message>
        <location filename="../src/console/readings_grid_model.cpp" line="+52"/>
        <source>Registro</source>
        <translation>Recorded</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Serial</source>
        <translation>Serial</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Peso Bruto</source>
        <translation>Gross Weight</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Peso Liquido</source>
        <translation>Net Weight</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Qtd</source>
        <translation>Qty</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OP</source>
        <translation>Prod. Order</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Número</source>
        <translation>Number</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../src/host/data_module.cpp" line="+20"/>
        <source>A senha do papel da aplicação não está configurada na instalação.</source>
        <translation>The application role password is not configured in the installation.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>A senha do papel da aplicação configurada na instalação contém caracteres inválidos.</source>
        <translation>The application role password configured in the installation contains invalid characters.</translation>
    </message>
</context>
<context>
    <name>TDataModule_Library</name>
    <message>
        <location line="+55"/>
        <source>A conexão com o banco de dados não está configurada na instalação (%1).</source>
        <translation>The database connection is not configured in the installation (%1).</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <location filename="../src/dialogs/error_dialog.cpp" line="+47"/>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Copiar informações técnicas</source>
        <translation>Copy Technical Information</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <location filename="../src/dialogs/base_form.cpp" line="+21"/>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a Title&gt;</translation>
    </message>
</context>
<context>
    <name>TF_MensagemPadrao</name>
    <message>
        <location filename="../src/dialogs/standard_message.cpp" line="+16"/>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal</name>
    <message>
        <location filename="../src/dialogs/pesquisa_global.cpp" line="+18"/>
        <source>Conteúdo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Iniciado por</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Finalizado por</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>Erro no filtro!</source>
        <translation>Filter error!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal2</name>
    <message>
        <location filename="../src/dialogs/pesquisa_global2.cpp" line="+8"/>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Iniciado</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Finalizado</source>
        <translation>Ends with</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5</name>
    <message>
        <location filename="../src/dialogs/pesquisa_global5.cpp" line="+10"/>
        <source>Iniciado</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Finalizado</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <location filename="../src/dialogs/pesquisa_global5_report.cpp" line="+34"/>
        <source>Iniciado</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Finalizado</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Selecionar Todos</source>
        <translation>Select All</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Desmarcar Todos</source>
        <translation>Deselect All</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Inverter Seleção</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Ativos</source>
        <translation>Active</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Inativos</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <location line="+127"/>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>Select one of the states, &quot;Active&quot; or &quot;Inactive&quot;!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Informação</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <location filename="../src/dialogs/preview.cpp" line="+74"/>
        <source>Visualização</source>
        <translation>Preview</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Paginação</source>
        <translation>Pages</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Primeira página</source>
        <translation>First page</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Página anterior</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ir para a página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Próxima página</source>
        <translation>Next page</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Última página</source>
        <translation>Last page</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+5"/>
        <location line="+43"/>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <location line="-42"/>
        <source>Largura da Página</source>
        <translation>Page Width</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Página Inteira</source>
        <translation>Whole Page</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Tamanho Normal</source>
        <translation>Normal Size</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Imprime</source>
        <translation>Print</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ir para página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
    <message>
        <location line="+87"/>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>&apos;%1&apos; não é um valor inteiro válido</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <location filename="../src/dialogs/accounting_inconsistency_form.cpp" line="+43"/>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+95"/>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <location line="-94"/>
        <location line="+95"/>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <location line="-94"/>
        <location line="+95"/>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <location line="-94"/>
        <location line="+95"/>
        <source>Espécie</source>
        <translation>Type</translation>
    </message>
    <message>
        <location line="-94"/>
        <location line="+95"/>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <location line="-94"/>
        <location line="+95"/>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <location line="-45"/>
        <location line="+31"/>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Accounting Posting Inconsistencies</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Empresa:</source>
        <translation>Company:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Período:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Emissão:</source>
        <translation>Issued:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pag.:</source>
        <translation>Page:</translation>
    </message>
</context>
<context>
    <name>TF_ProducaoAutomatizada</name>
    <message>
        <location filename="../src/console/error_table_report.cpp" line="+28"/>
        <location line="+16"/>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation>PLC / ERP Error Table</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Descrição do Erro</source>
        <translation>Error Description</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Código DataMatrix</source>
        <translation>DataMatrix Code</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Página {page} de {pages}</source>
        <translation>Page {page} of {pages}</translation>
    </message>
    <message>
        <location filename="../src/console/production_console.cpp" line="+95"/>
        <location line="+308"/>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Automated Production - Scale/Serial Reader Connection</translation>
    </message>
    <message>
        <location line="-277"/>
        <source>Linha de Produção</source>
        <translation>Production Line</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Data de Produção</source>
        <translation>Production Date</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Estação de Trabalho</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+348"/>
        <location line="+17"/>
        <location line="+27"/>
        <source>Parado</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <location line="-381"/>
        <location line="+339"/>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <location line="-278"/>
        <source>Atualiza Informações</source>
        <translation>Refresh Information</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>PLC/ERP Error Table</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Legendas:</source>
        <translation>Legend:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Erros gerais</source>
        <translation>General errors</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Caixa já utilizada</source>
        <translation>Box already used</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>F10</source>
        <translation>F10</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>- Parar Automação Asuan</source>
        <translation>- Stop Asuan Automation</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Restart Process Automatically</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Monitorar</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <location line="+134"/>
        <source>Produção Automática - Asuan</source>
        <translation>Automated Production - Asuan</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Aguardando iniciar o processo...</source>
        <translation>Waiting for the process to start...</translation>
    </message>
    <message>
        <location line="+32"/>
        <location line="+31"/>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>Aguardando a pesagem...</source>
        <translation>Waiting for weighing...</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <location filename="../src/dialogs/base_form.cpp" line="+63"/>
        <location line="+5"/>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
    </message>
</context>
<context>
    <name>TSearchDialog</name>
    <message>
        <location filename="../src/dialogs/search_dialog.cpp" line="+40"/>
        <source>Pesquisa</source>
        <translation>Search</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Tabela</source>
        <translation>&amp;Table</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Uppercase</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mi&amp;núsculas</source>
        <translation>&amp;Lowercase</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Pesquisar</source>
        <translation>Search</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
