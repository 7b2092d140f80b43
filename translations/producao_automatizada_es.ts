<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="pt_BR">
<context>
    <name>Biblioteca</name>
    <message>
        <location filename="../src/host/library.h" line="+31"/>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente de la del equipo local.</translation>
    </message>
</context>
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
        <translation>Error desconocido.</translation>
    </message>
</context>
<context>
    <name>ModeloLeituras</name>
    <message>
        <location filename="../src/console/readings_grid_model.cpp" line="+52"/>
        <source>Registro</source>
        <translation>Registro</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Serial</source>
        <translation>Serie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Peso Bruto</source>
        <translation>Peso bruto</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Peso Liquido</source>
        <translation>Peso neto</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Qtd</source>
        <translation>Cant.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OP</source>
        <translation>OP</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Número</source>
        <translation>Número</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
</context>
<context>
    <name>Perifericos</name>
    <message>
        <location filename="../src/dialogs/dialog_service.h" line="+30"/>
        <source>.:: Advertência ::.</source>
        <translation>.:: Advertencia ::.</translation>
    </message>
    <message>
        <location filename="../src/peripherals/port_routines.cpp" line="+42"/>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>El puerto de comunicación configurado &quot;%1&quot; no existe o no está disponible.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Dispositivo desconhecido.<byte value="xd"/>Entre em contato com o suporte técnico!</source>
        <translation>Dispositivo desconocido.<byte value="xd"/>¡Póngase en contacto con el soporte técnico!</translation>
    </message>
    <message>
        <location line="+198"/>
        <source>Não foi possível abrir a porta de comunicação &quot;%1:%2<byte value="xd"/>%3</source>
        <translation>No se pudo abrir el puerto de comunicación &quot;%1:%2<byte value="xd"/>%3</translation>
    </message>
    <message>
        <location line="+104"/>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation>¡Atención! ¡Balanza no encontrada! ¡Verifique que la balanza esté encendida y conectada a la estación de trabajo!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Aviso</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <location filename="../src/peripherals/weight_reading.cpp" line="+57"/>
        <source>Estouro de ponto flutuante</source>
        <translation>Desbordamiento de punto flotante</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Erro na Rotina de Pesagem Genérica. Erro:</source>
        <translation>Error en la rutina de pesaje genérica. Error:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <location filename="../src/peripherals/device_watch.cpp" line="+91"/>
        <source>A comunicação com o dispositivo da porta &quot;%1&quot; foi interrompida e a porta foi fechada.<byte value="xd"/>Verifique se o dispositivo está ligado e conectado na Estação de Trabalho.</source>
        <translation>Se interrumpió la comunicación con el dispositivo del puerto &quot;%1&quot; y el puerto se cerró.<byte value="xd"/>Verifique que el dispositivo esté encendido y conectado a la estación de trabajo.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../src/host/data_module.cpp" line="+20"/>
        <source>A senha do papel da aplicação não está configurada na instalação.</source>
        <translation>La contraseña del rol de la aplicación no está configurada en la instalación.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>A senha do papel da aplicação configurada na instalação contém caracteres inválidos.</source>
        <translation>La contraseña del rol de la aplicación configurada en la instalación contiene caracteres no válidos.</translation>
    </message>
</context>
<context>
    <name>TDataModule_Library</name>
    <message>
        <location line="+55"/>
        <source>A conexão com o banco de dados não está configurada na instalação (%1).</source>
        <translation>La conexión con la base de datos no está configurada en la instalación (%1).</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <location filename="../src/dialogs/error_dialog.cpp" line="+102"/>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <location filename="../src/dialogs/base_form.cpp" line="+66"/>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un título&gt;</translation>
    </message>
</context>
<context>
    <name>TF_MensagemPadrao</name>
    <message>
        <location filename="../src/dialogs/standard_message.cpp" line="+57"/>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ok</source>
        <translation>Aceptar</translation>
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
        <location filename="../src/dialogs/pesquisa_global.cpp" line="+25"/>
        <source>Conteúdo</source>
        <translation>Contiene</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Iniciado por</source>
        <translation>Comienza con</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Finalizado por</source>
        <translation>Termina con</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>Erro no filtro!</source>
        <translation>¡Error en el filtro!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <location filename="../src/dialogs/pesquisa_global5_report.cpp" line="+71"/>
        <source>Selecionar Todos</source>
        <translation>Seleccionar todos</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar todos</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Inverter Seleção</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ativos</source>
        <translation>Activos</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Inativos</source>
        <translation>Inactivos</translation>
    </message>
    <message>
        <location line="+118"/>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>¡Indique una de las situaciones, &quot;Activo&quot; o &quot;Inactivo&quot;!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Informação</source>
        <translation>Información</translation>
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <location filename="../src/dialogs/preview.cpp" line="+192"/>
        <source>Visualização</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Paginação</source>
        <translation>Paginación</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Primeira página</source>
        <translation>Primera página</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Página anterior</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ir para a página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Próxima página</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Última página</source>
        <translation>Última página</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <location line="+6"/>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>Largura da Página</source>
        <translation>Ancho de página</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Página Inteira</source>
        <translation>Página completa</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tamanho Normal</source>
        <translation>Tamaño normal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Imprime</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ir para página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Sair</source>
        <translation>Salir</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Página %1 de %2</source>
        <translation>Página %1 de %2</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>&apos;%1&apos; não é um valor inteiro válido</source>
        <translation>&apos;%1&apos; no es un valor entero válido</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <location filename="../src/dialogs/accounting_inconsistency_form.cpp" line="+101"/>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias contables</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+65"/>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <location line="-65"/>
        <location line="+66"/>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <location line="-66"/>
        <location line="+67"/>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <location line="-67"/>
        <location line="+68"/>
        <source>Espécie</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <location line="-68"/>
        <location line="+69"/>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <location line="-69"/>
        <location line="+70"/>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <location line="-58"/>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+31"/>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Relación de inconsistencias de contabilización</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Empresa:</source>
        <translation>Empresa:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Período:</source>
        <translation>Período:</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Emissão:</source>
        <translation>Emisión:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pag.:</source>
        <translation>Pág.:</translation>
    </message>
</context>
<context>
    <name>TF_ProducaoAutomatizada</name>
    <message>
        <location filename="../src/console/error_table_report.cpp" line="+28"/>
        <location line="+16"/>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation>Tabla de errores del PLC / ERP</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Descrição do Erro</source>
        <translation>Descripción del error</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Código DataMatrix</source>
        <translation>Código DataMatrix</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Página {page} de {pages}</source>
        <translation>Página {page} de {pages}</translation>
    </message>
    <message>
        <location filename="../src/console/production_console.cpp" line="+145"/>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Producción automática - Conexión balanza/lector serie</translation>
    </message>
    <message>
        <location line="-30"/>
        <source>Linha de Produção</source>
        <translation>Línea de producción</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Data de Produção</source>
        <translation>Fecha de producción</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Estação de Trabalho</source>
        <translation>Estación de trabajo</translation>
    </message>
    <message>
        <location line="+79"/>
        <location line="+340"/>
        <location line="+17"/>
        <location line="+27"/>
        <source>Parado</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <location line="-431"/>
        <source>Iniciar</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>Atualiza Informações</source>
        <translation>Actualizar información</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>Tabla de errores PLC/ERP</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Legendas:</source>
        <translation>Leyenda:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Erros gerais</source>
        <translation>Errores generales</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Caixa já utilizada</source>
        <translation>Caja ya utilizada</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>F10</source>
        <translation>F10</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>- Parar Automação Asuan</source>
        <translation>- Detener automatización Asuan</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Reiniciar proceso automáticamente</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Monitorar</source>
        <translation>Monitorear</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Produção Automática - Asuan</source>
        <translation>Producción automática - Asuan</translation>
    </message>
    <message>
        <location line="+321"/>
        <source>Aguardando iniciar o processo...</source>
        <translation>Esperando el inicio del proceso...</translation>
    </message>
    <message>
        <location line="-316"/>
        <source>Parar</source>
        <translation>Detener</translation>
    </message>
    <message>
        <location line="+377"/>
        <source>Aguardando a pesagem...</source>
        <translation>Esperando el pesaje...</translation>
    </message>
    <message>
        <source>Aguardando o banco de dados para reiniciar...</source>
        <translation>Esperando la base de datos para reiniciar...</translation>
    </message>
    <message>
        <source>Aguardando para reiniciar o processo...</source>
        <translation>Esperando para reiniciar el proceso...</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <location filename="../src/dialogs/base_form.cpp" line="+51"/>
        <location line="+2"/>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Fechar a tela</source>
        <translation>Cerrar la pantalla</translation>
    </message>
</context>
<context>
    <name>TSearchDialog</name>
    <message>
        <location filename="../src/dialogs/search_dialog.cpp" line="+131"/>
        <source>Pesquisa</source>
        <translation>Búsqueda</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Tabela</source>
        <translation>&amp;Tabla</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pesquisar</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancela</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Contendo</source>
        <translation>Contiene</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Iniciado</source>
        <translation>Comienza con</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Finalizado</source>
        <translation>Termina con</translation>
    </message>
</context>
</TS>
